/*
 * Checks the host's bag: adding, using, force-removing and loading items, and the text in which
 * the bag is saved. That text is a list of id_charges pairs joined by semicolons, and outside a
 * side story it has to follow each change of the item list. The item in hand is one of the bag's
 * shared entries, so using an item can change both.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "tests/support/HostFixture.h"

namespace {

class BagTest : public BareHostFixture {
protected:
    // Gives access to the bag's own entry, so a test can set its charges directly. A missing id
    // fails the test but still returns a blank item, which is static because a reference to it
    // leaves the function.
    Item& entry(int id) {
        for (auto& item : host->Player_Item_List)
            if (item->id == id) return *item;
        ADD_FAILURE() << "item " << id << " is not in the bag";
        static Item none;
        return none;
    }
    // Does nothing if the id is not in the bag; the hand then keeps what it had.
    void hold(int id) {
        for (auto& item : host->Player_Item_List)
            if (item->id == id) host->SetGeted_Item(item);
    }
};

TEST_F(BagTest, AddingCopiesTheMasterOnceAndRewritesTheBagText) {
    const auto added = host->Add_Item_To_Player_Bag_Record(1003);
    EXPECT_EQ(added->id, 1003);
    EXPECT_EQ(added->itemName, "Brass key");
    // The text reads as item 1003 with charges -2.
    EXPECT_EQ(state().current_player_item_list, "1003_-2");

    const auto again = host->Add_Item_To_Player_Bag_Record(1003);
    // A second copy is refused with a blank record of id -1, not with null, so a caller has to
    // look at the id.
    EXPECT_EQ(again->id, -1);
    EXPECT_EQ(host->Player_Item_List.size(), 1u);

    // The bag's copy is its own: using it leaves the master record alone.
    host->Add_Item_To_Player_Bag_Record(1001);
    entry(1001).charges = 2;
    EXPECT_EQ(Common_Resources::Get_Item(1001)->charges, 1);
}

// A positive number counts down and the item leaves at zero: 1001 starts with 2, is still held
// with 1 after the first use, and is gone from hand and bag after the second. The negative values
// never run out and differ only in whether the item stays in the hand.
TEST_F(BagTest, UsingAnItemFollowsItsCharges) {
    host->Add_Item_To_Player_Bag_Record(1001);
    host->Add_Item_To_Player_Bag_Record(1004);  // -1: stays, leaves the hand
    host->Add_Item_To_Player_Bag_Record(1003);  // -2: stays, stays held
    entry(1001).charges = 2;

    hold(1001);
    host->Remove_Item_To_Player_Bag(1001);
    ASSERT_NE(host->Get_HandItem(), nullptr);
    EXPECT_EQ(host->Get_HandItem()->charges, 1);
    host->Remove_Item_To_Player_Bag(1001);
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1001));

    hold(1004);
    host->Remove_Item_To_Player_Bag(1004);
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));

    hold(1003);
    host->Remove_Item_To_Player_Bag(1003);
    ASSERT_NE(host->Get_HandItem(), nullptr);
    EXPECT_EQ(host->Get_HandItem()->id, 1003);
    EXPECT_EQ(state().current_player_item_list, "1004_-1;1003_-2");

    // Not in the bag: nothing changes, the text is still rewritten.
    state().current_player_item_list = "stale";
    host->Remove_Item_To_Player_Bag(1005);
    EXPECT_EQ(state().current_player_item_list, "1004_-1;1003_-2");
}

// A forced removal clears the hand whenever it really removes something, even if another item was
// held: 1003 leaves the hand but stays in the bag.
TEST_F(BagTest, ForcedRemovalEmptiesTheHandEvenOfAnotherItem) {
    host->Add_Item_To_Player_Bag_Record(1003);
    host->Add_Item_To_Player_Bag_Record(1005);
    hold(1003);
    host->Force_Remove_Item_From_Bag(1005);
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_EQ(state().current_player_item_list, "1003_-2");

    hold(1003);
    host->Force_Remove_Item_From_Bag(1001);  // not in the bag: the hand stays
    EXPECT_NE(host->Get_HandItem(), nullptr);
}

// The picture's object is active only while something is held, so emptying the hand must hide it
// again.
TEST_F(BagTest, TheHeldItemShowsOnTheBagButton) {
    auto* picture = engine::GameObject::Create("ItemImage")->AddComponent<engine::Image>();
    host->Bag_Button_Item_Image = picture;
    host->Add_Item_To_Player_Bag_Record(1003);
    hold(1003);
    EXPECT_TRUE(picture->gameObject()->activeSelf());
    host->SetGeted_Item(nullptr);
    EXPECT_FALSE(picture->gameObject()->activeSelf());
}

TEST_F(BagTest, LoadingRebuildsTheBagFromTheTextAndMasterRecords) {
    // Charges come from the text and the rest from the master record: 1003 gets 2 here although a
    // newly added one has -2. The unknown 999 is logged and skipped without spoiling the other
    // entries.
    state().current_player_item_list = "1003_2;1005_-1;999_1";
    state().itempanelpermission = false;
    host->LoadPlayerBag();
    ASSERT_EQ(host->Player_Item_List.size(), 2u);
    EXPECT_EQ(entry(1003).charges, 2);
    EXPECT_EQ(entry(1005).charges, -1);
    EXPECT_EQ(entry(1005).itemName, "Yellowed note");
    EXPECT_TRUE(logged("saved item 999 has no record"));

    state().current_player_item_list = "";
    // Loading replaces the list instead of adding to it, so the two items from the first load are
    // gone.
    host->LoadPlayerBag();
    EXPECT_TRUE(host->Player_Item_List.empty());
}

TEST_F(BagTest, ASideStoryChangesTheBagInMemoryOnly) {
    // Set before the item is added, because adding is what would rewrite the saved text.
    Common_Valuable::ISsidestory = true;
    host->Add_Item_To_Player_Bag_Record(1003);
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1003));
    EXPECT_EQ(state().current_player_item_list, "");
}

}  // namespace
