/*
 * Converts shop items between their ";"-separated record and ShopItem objects, and maps item
 * numbers to store product ids. ParseList splits a "#"-joined list and passes each record through
 * Parse, which relies on SetFromNetString; the ToNetString pair does the reverse. Reader and
 * writer must handle the nine parts in the same order, or records no longer survive a round trip.
 * GetShopitemList filters the shared list in Common_Valuable by type.
 */
#include "net/catalogue/ShopItem.h"

#include <array>
#include <charconv>

#include "base/TextFields.h"
#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"
#include "net/protocol/records/NetFields.h"

namespace {

// The size is written out: an extra row without raising it does not compile, while a size that is
// too large leaves trailing entries with number 0 and an empty id.
constexpr std::array<std::pair<ShopItemId, std::string_view>, 26> kStoreProducts{{
    {ShopItemId::special_package, "special_package"},
    {ShopItemId::newplayer_package_1, "newplayer_package_1"},
    {ShopItemId::newplayer_package_2, "newplayer_package_2"},
    {ShopItemId::advanced_package, "advanced_package"},
    {ShopItemId::special_package_2, "special_package_2"},
    {ShopItemId::settingbook_unlock, "settingbook_unlock"},
    {ShopItemId::allsidestory_unlock, "allsidestory_unlock"},
    {ShopItemId::cancel_tipsadv, "cancel_tipsadv"},
    {ShopItemId::chrismas_package, "chrismas_package"},
    {ShopItemId::crystal_5, "crystal_5"},
    {ShopItemId::crystal_30, "crystal_30"},
    {ShopItemId::crystal_50, "crystal_50"},
    {ShopItemId::crystal_100, "crystal_100"},
    {ShopItemId::crystal_150, "crystal_150"},
    {ShopItemId::key_1, "key_1"},
    {ShopItemId::key_10, "key_10"},
    {ShopItemId::key_20, "key_20"},
    {ShopItemId::key_30, "key_30"},
    {ShopItemId::key_50, "key_50"},
    {ShopItemId::key_80, "key_80"},
    {ShopItemId::key_280, "key_280"},
    {ShopItemId::skipticket_3, "skipticket_3"},
    {ShopItemId::skipticket_10, "skipticket_10"},
    {ShopItemId::skipticket_20, "skipticket_20"},
    {ShopItemId::draw_5_times, "draw_5_times"},
    {ShopItemId::draw_10_times, "draw_10_times"},
}};

// General form with at most 15 significant digits and "." as the decimal point, whatever the locale;
// a whole price has no decimal part.
std::string PriceText(double price) {
    // 32 characters hold the longest result: sign, 15 digits, point and exponent. 30.0 becomes
    // "30" and 4.99 stays "4.99"; the limit of 15 digits also hides binary rounding, so 0.1 + 0.2
    // gives "0.3".
    std::array<char, 32> buffer{};
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), price, std::chars_format::general, 15);
    if (ec != std::errc{}) return "0";
    return std::string(buffer.data(), end);
}

}  // namespace

std::span<const std::pair<ShopItemId, std::string_view>> StoreProducts() { return kStoreProducts; }

std::string_view StoreProductId(std::int32_t shopitemid) {
    for (const auto& [id, product] : kStoreProducts)
        if (static_cast<std::int32_t>(id) == shopitemid) return product;
    return {};
}

bool ShopItem::SetFromNetString(std::string_view str) {
    NetFieldReader parts(str, S);
    // The && chain reads the parts from left to right and stops at the first one missing. Fields
    // read before that keep their new values, so after false the object may be half updated; Parse
    // avoids this by filling a fresh item.
    if (!(parts.Int(shopitemid) && parts.Int(shopitemtype) && parts.Int(shopitemamount))) return false;
    // Fetched as text because the price is a double. A missing part refuses the record, while text
    // that is not a number falls back to 0.
    auto price = parts.Next();
    if (!price) return false;
    shopitemprice = StringExtension::ToDouble(*price, 0);
    return parts.Int(shopitemselltype) && parts.Text(shopitem_startselltime) &&
           parts.Text(shopitem_endselltime) && parts.Int(shopitemselllimit) && parts.Int(shopitemsellstate);
}

std::string ShopItem::ToNetString() const {
    NetFieldWriter line(S);
    line.Int(shopitemid)
        .Int(shopitemtype)
        .Int(shopitemamount)
        .Text(PriceText(shopitemprice))
        .Int(shopitemselltype);
    // The two sale times are optional, unlike the other parts, but still take their places in the
    // record so that the limit and state after them stay eighth and ninth.
    line.OptionalText(shopitem_startselltime)
        .OptionalText(shopitem_endselltime)
        .Int(shopitemselllimit)
        .Int(shopitemsellstate);
    return line.str();
}

std::optional<ShopItem> ShopItem::Parse(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    ShopItem item;
    if (!item.SetFromNetString(*str)) return std::nullopt;
    return item;
}

std::optional<std::vector<std::shared_ptr<ShopItem>>> ShopItem::ParseList(
    std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    std::vector<std::shared_ptr<ShopItem>> items;
    // Unreadable records are skipped without a trace, so the result can be shorter than the list
    // received, and an item's index need not match its place in the text.
    for (auto record : textfields::Split(*str, S1))
        if (auto item = Parse(record)) items.push_back(std::make_shared<ShopItem>(std::move(*item)));
    return items;
}

std::string ShopItem::ToNetString(std::span<const std::shared_ptr<ShopItem>> items) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator is written even for a null entry, which leaves an empty record: item,
        // null, item gives two "#" in a row. ParseList drops that gap when reading it back.
        if (i > 0) list += S1;
        if (items[i]) list += items[i]->ToNetString();
    }
    return list;
}

std::vector<std::shared_ptr<ShopItem>> ShopItemTable::GetShopitemList(std::int32_t types) {
    std::vector<std::shared_ptr<ShopItem>> items;
    // The result shares its items with the global list, so changing one through the returned
    // pointer changes it there as well.
    for (const auto& item : Common_Valuable::shopitemlist)
        if (item && item->shopitemtype == types) items.push_back(item);
    return items;
}
