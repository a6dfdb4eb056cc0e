/*
 * Reads what a key purchase needs and what the shop offers. KeysAsked takes the wanted number from
 * a message box, KeyPacks lists the visible key rows with their amounts, and SmallestCovering
 * picks among them. RowText and RowsText put the rows into words.
 */
#include "autoplay/ShopBuying.h"

#include <cctype>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "net/catalogue/ShopItem.h"
#include "progression/Season2_ShopPanel.h"

namespace ShopBuying {

// Only the second line counts, and its first run of digits is taken: "Locked\nUse 25 keys" gives
// 25. Without a second line, or without a digit in it, there is no answer.
std::optional<int> KeysAsked(std::string_view boxText) {
    const auto line = boxText.find('\n');
    if (line == std::string_view::npos) return std::nullopt;
    std::size_t at = line + 1;
    while (at < boxText.size() && boxText[at] != '\n' &&
           !std::isdigit(static_cast<unsigned char>(boxText[at])))
        ++at;
    std::size_t end = at;
    while (end < boxText.size() && std::isdigit(static_cast<unsigned char>(boxText[end]))) ++end;
    if (end == at) return std::nullopt;
    return textfields::ReadInt(boxText.substr(at, end - at));
}

namespace {

// A positive amount in the loaded item list wins over the number in the product id. An id without
// an underscore or a readable number after it gives 0.
int AmountOf(int itemid) {
    for (const auto& item : Common_Valuable::shopitemlist)
        if (item && item->shopitemid == itemid && item->shopitemamount > 0) return item->shopitemamount;
    // "key_10" holds 10.
    const std::string_view product = StoreProductId(itemid);
    const auto underscore = product.rfind('_');
    return underscore == std::string_view::npos
               ? 0
               : textfields::ReadInt(product.substr(underscore + 1)).value_or(0);
}

bool IsKeyPack(int itemid) {
    return itemid >= static_cast<int>(ShopItemId::key_1) && itemid <= static_cast<int>(ShopItemId::key_280);
}

}  // namespace

std::vector<Pack> KeyPacks(const Season2_ShopPanel& shop) {
    std::vector<Pack> packs;
    for (const auto& row : shop.objects)
        if (row && row->gameObject()->activeInHierarchy() && IsKeyPack(row->itemid))
            packs.push_back({row.get(), row->itemid, AmountOf(row->itemid)});
    return packs;
}

std::optional<Pack> SmallestCovering(const std::vector<Pack>& packs, int keys) {
    std::optional<Pack> best;
    for (const auto& pack : packs)
        if (pack.amount >= keys && (!best || pack.amount < best->amount)) best = pack;
    return best;
}

std::string RowText(const Season2_ShopPanelObject& row) {
    std::string text = row.ItemName_Text ? row.ItemName_Text->text : std::string();
    // The space is added even when both texts are missing, so a row's text is never empty and
    // RowsText can tell its first row by an empty result.
    text += " " + (row.Itemprice_Text ? row.Itemprice_Text->text : std::string());
    if (row.BlackArea && row.BlackArea->activeSelf()) text += " (owned)";
    return text;
}

std::string RowsText(const Season2_ShopPanel& shop) {
    std::string out;
    auto add = [&out](const Season2_ShopPanelObject* row) {
        if (!row || !row->gameObject()->activeInHierarchy()) return;
        out += (out.empty() ? "" : ", ") + RowText(*row);
    };
    add(shop.seasonalObject.get());
    for (const auto& row : shop.objects) add(row.get());
    return out;
}

}  // namespace ShopBuying
