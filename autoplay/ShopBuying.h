#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Season2_ShopPanel;
class Season2_ShopPanelObject;

// What the autoplay drivers read off an open shop and off a box that asks for keys.
namespace ShopBuying {

// The price a key box names: the first number of its second line.
std::optional<int> KeysAsked(std::string_view boxText);

struct Pack {
    Season2_ShopPanelObject* row = nullptr;
    int itemid = 0;
    int amount = 0;
};

// The key packs the shop shows, with the amount each holds (the server's list, else the product's
// own number).
std::vector<Pack> KeyPacks(const Season2_ShopPanel& shop);
// The pack of fewest keys that holds at least `keys`; none when no pack does.
std::optional<Pack> SmallestCovering(const std::vector<Pack>& packs, int keys);
// The shown rows as the transcript writes them: "name price" joined by ", ", dimmed ones marked.
std::string RowsText(const Season2_ShopPanel& shop);
std::string RowText(const Season2_ShopPanelObject& row);

}  // namespace ShopBuying
