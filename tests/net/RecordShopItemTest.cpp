/*
 * Checks shop item records, their lists, the filter by type and the mapping from item numbers to
 * store products. A record is nine fields joined by ';', and a list joins records with '#'.
 * Numbers that cannot be read become 0, but a record with fewer than nine fields is refused, and
 * in a list only that record is lost.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Common_Valuable.h"
#include "net/catalogue/ShopItem.h"

namespace {

std::vector<int> Ids(const std::vector<std::shared_ptr<ShopItem>>& items) {
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item->shopitemid);
    return ids;
}

TEST(RecordShopItem, ANineFieldRecordReadsBackAndWritesOutUnchanged) {
    const std::string line = "201;1;5;30;0;;;0;1";
    auto item = ShopItem::Parse(line);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shopitemid, 201);
    EXPECT_EQ(item->shopitemtype, 1);
    EXPECT_EQ(item->shopitemamount, 5);
    EXPECT_EQ(item->shopitemprice, 30.0);
    EXPECT_EQ(item->shopitem_startselltime, "");
    EXPECT_EQ(item->shopitemsellstate, 1);
    EXPECT_EQ(item->ToNetString(), line);

    const std::string timed = "231;3;5;4.99;2;2020-01-01 00:00;2020-12-31 23:59;-1;0";
    EXPECT_EQ(ShopItem::Parse(timed)->ToNetString(), timed);
    const DTOBase& base = *item;
    EXPECT_EQ(base.ToString(), line);
}

TEST(RecordShopItem, ReadsLenientlyAndKeepsOnlyNineFields) {
    auto letters = ShopItem::Parse("abc;1;2;xyz;3;start;end;4;5");
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->shopitemid, 0);
    EXPECT_EQ(letters->shopitemprice, 0.0);
    EXPECT_EQ(letters->shopitem_startselltime, "start");
    EXPECT_EQ(letters->shopitem_endselltime, "end");

    // Blanks around the price are skipped and the two fields past the ninth are dropped, so the
    // written line is shorter than the one read.
    auto longer = ShopItem::Parse("211;2;1; 12.5 ;0;a;b;0;1;extra;more");
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->shopitemprice, 12.5);
    EXPECT_EQ(longer->ToNetString(), "211;2;1;12.5;0;a;b;0;1");

    EXPECT_FALSE(ShopItem::Parse("211;2;1;12.5;0;a;b;0"));
    EXPECT_FALSE(ShopItem::Parse(""));
    EXPECT_FALSE(ShopItem::Parse(std::nullopt));
}

TEST(RecordShopItem, PricesAreWrittenInGeneralFormWithFifteenDigits) {
    ShopItem item;
    EXPECT_EQ(item.ToNetString(), "0;0;0;0;0;;;0;0");
    struct Case {
        double price;
        const char* text;
    };
    // 0.1 + 0.2 is stored as 0.30000000000000004, which fifteen digits round to 0.3. The
    // twelve-digit price still fits, so it is written without an exponent.
    for (const auto& c :
         {Case{30, "30"}, Case{0.1 + 0.2, "0.3"}, Case{-1.25, "-1.25"}, Case{123456789012, "123456789012"}}) {
        item.shopitemprice = c.price;
        EXPECT_EQ(item.ToNetString(), std::string("0;0;0;") + c.text + ";0;;;0;0");
    }
}

TEST(RecordShopItem, AListDropsOnlyItsBadRecords) {
    // No text gives no list at all, while an empty text gives a list without items.
    EXPECT_FALSE(ShopItem::ParseList(std::nullopt));
    EXPECT_TRUE(ShopItem::ParseList("")->empty());

    // Record 203 lacks one field and is dropped, 202 loses only its extra x, and the '#' at the
    // end adds no record.
    auto list = ShopItem::ParseList(
        "201;1;5;30;0;;;0;1#202;1;30;150;0;;;0;1;x#203;1;50;0;;;0;1#204;1;100;300;0;;;0;1#");
    ASSERT_TRUE(list);
    EXPECT_EQ(Ids(*list), (std::vector<int>{201, 202, 204}));
    EXPECT_EQ(ShopItem::ToNetString(*list), "201;1;5;30;0;;;0;1#202;1;30;150;0;;;0;1#204;1;100;300;0;;;0;1");
    EXPECT_EQ(Ids(*ShopItem::ParseList(ShopItem::ToNetString(*list))), Ids(*list));
}

TEST(RecordShopItem, TheShopTableFiltersTheSharedListByType) {
    // The filter reads this shared static list, which keeps these three items after the test ends.
    Common_Valuable::shopitemlist =
        *ShopItem::ParseList("201;1;5;30;0;;;0;1#211;2;1;10;0;;;0;1#202;1;30;150;0;;;0;1");
    EXPECT_EQ(Ids(ShopItemTable::GetShopitemList(1)), (std::vector<int>{201, 202}));
    EXPECT_EQ(Ids(ShopItemTable::GetShopitemList(2)), (std::vector<int>{211}));
    EXPECT_TRUE(ShopItemTable::GetShopitemList(9).empty());
}

TEST(RecordShopItem, ItemNumbersMapToStoreProducts) {
    EXPECT_EQ(StoreProducts().size(), 26u);
    EXPECT_EQ(StoreProductId(101), "special_package");
    EXPECT_EQ(StoreProductId(151), "chrismas_package");
    EXPECT_EQ(StoreProductId(205), "crystal_150");
    EXPECT_EQ(StoreProductId(217), "key_280");
    EXPECT_EQ(StoreProductId(223), "skipticket_20");
    EXPECT_EQ(StoreProductId(232), "draw_10_times");
    EXPECT_EQ(StoreProductId(static_cast<int>(ShopItemId::key_10)), "key_10");
    // Numbers without a product, such as 218 just past key_280, give an empty text and no error.
    for (int none : {0, 100, 106, 218, 233}) EXPECT_EQ(StoreProductId(none), "") << none;
}

}  // namespace
