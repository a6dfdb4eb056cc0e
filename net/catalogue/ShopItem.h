#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "net/protocol/records/DTOBase.h"

// Shop item numbers; the shop rows, the store products, the paid card draws and the one-time packages
// share them. Each is named after its store product.
enum class ShopItemId : std::int32_t {
    special_package = 101,
    newplayer_package_1 = 102,
    newplayer_package_2 = 103,
    advanced_package = 104,
    special_package_2 = 105,
    settingbook_unlock = 111,
    allsidestory_unlock = 131,
    cancel_tipsadv = 141,
    chrismas_package = 151,
    crystal_5 = 201,
    crystal_30 = 202,
    crystal_50 = 203,
    crystal_100 = 204,
    crystal_150 = 205,
    key_1 = 211,
    key_10 = 212,
    key_20 = 213,
    key_30 = 214,
    key_50 = 215,
    key_80 = 216,
    key_280 = 217,
    skipticket_3 = 221,
    skipticket_10 = 222,
    skipticket_20 = 223,
    draw_5_times = 231,
    draw_10_times = 232,
};

// Every shop item that is a store product, with its product id, in item-number order.
std::span<const std::pair<ShopItemId, std::string_view>> StoreProducts();
// The store product id of a shop item number; the empty text for a number that is no product.
std::string_view StoreProductId(std::int32_t shopitemid);

// The server's record of one item on sale: nine parts joined by ";". The game interprets none of the
// server-numbered fields.
class ShopItem : public DTOBase {
public:
    static constexpr std::int32_t UNLIMITED_QUOTA = -1;
    static constexpr char S = ';';
    static constexpr char S1 = '#';
    static constexpr char S2 = '%';

    std::int32_t shopitemid = 0;
    std::int32_t shopitemtype = 0;
    std::int32_t shopitemamount = 0;
    double shopitemprice = 0;
    std::int32_t shopitemselltype = 0;
    std::optional<std::string> shopitem_startselltime;
    std::optional<std::string> shopitem_endselltime;
    std::int32_t shopitemselllimit = 0;
    std::int32_t shopitemsellstate = 0;
    // Not part of the net string; the game neither sets nor reads them.
    std::int32_t UsedQuota = -1;
    bool ISLimitTimeSpan = false;
    TimeSpan ConditionLimitTimeSpan{};
    std::int32_t ConditionLevel = -1;
    std::int32_t Buy = -1;
    std::int32_t FreePlay = -1;
    bool ISTimeSameProduct = false;
    bool ISTimeSameProductSetting = false;

    using DTOBase::SetFromNetString;
    // Numbers are read leniently (not a number: 0); false for fewer than nine parts.
    bool SetFromNetString(std::string_view str) override;
    std::string ToNetString() const override;

    // None for no text or a record of fewer than nine parts.
    static std::optional<ShopItem> Parse(std::optional<std::string_view> str);
    // The records of a "#"-joined list in order, a record that cannot be read left out; none for no text.
    static std::optional<std::vector<std::shared_ptr<ShopItem>>> ParseList(
        std::optional<std::string_view> str);
    static std::string ToNetString(std::span<const std::shared_ptr<ShopItem>> items);
};

struct ShopItemTable {
    // The items of Common_Valuable::shopitemlist of that type, in list order.
    static std::vector<std::shared_ptr<ShopItem>> GetShopitemList(std::int32_t types);
};
