/*
 * Taps a single bag slot and checks what ends up in the hand and in the bag. Tapping with an empty
 * hand takes the item, tapping the held item puts it back, and tapping another one tries to
 * combine the two. The one slot plays all slots in turn, because Tap assigns it a different item
 * before each click.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "foundation/Common_Resources.h"
#include "foundation/Item.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "gameplay/ItemComposite.h"
#include "tests/support/HostFixture.h"

namespace {

// One slot over the host's bag; without a message box each result confirms itself at once.
class BagPanelSlot : public BareHostFixture {
protected:
    void SetUp() override {
        slot = engine::GameObject::Create("Slot0")->AddComponent<Bag_Panel_ItemObject>();
        mark = engine::GameObject::Create("InUse");
        // Switched off first, so that a later active mark can only come from the tap.
        mark->SetActive(false);
        slot->UseThisItem_Image = mark;
    }
    // Returns the bag's own shared entry, not a copy, so changes made through it affect the
    // combination. It is null if the id is not in the bag.
    std::shared_ptr<Item> Entry(int id) {
        for (auto& item : host->Player_Item_List)
            if (item->id == id) return item;
        return nullptr;
    }
    void Tap(int slotItem) {
        // Looked up anew for each tap, as a combination removes and adds entries.
        slot->Object_Item = Entry(slotItem);
        slot->Item_Button_OnClick();
    }
    int Held() const { return host->Get_HandItem() ? host->Get_HandItem()->id : 0; }

    Bag_Panel_ItemObject* slot = nullptr;
    engine::GameObject* mark = nullptr;
};

TEST_F(BagPanelSlot, TakingAndPuttingBack) {
    host->Add_Item_To_Player_Bag_Record(1003);
    host->Add_Item_To_Player_Bag_Record(1005);
    Tap(1003);
    EXPECT_EQ(Held(), 1003);
    EXPECT_TRUE(mark->activeSelf());
    Tap(1003);
    EXPECT_EQ(Held(), 0) << "its own slot puts it back";

    Tap(1003);
    // 1003 and 1005 do not combine. The attempt costs neither item, but the hand is left empty.
    Tap(1005);
    EXPECT_EQ(Held(), 0) << "a failed combination empties the hand";
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1003));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1005));
}

TEST_F(BagPanelSlot, CombiningUsesBothHandsOutTheResultAndKeepsItsPostTrigger) {
    host->Add_Item_To_Player_Bag_Record(1001);
    host->Add_Item_To_Player_Bag_Record(1002);
    Tap(1001);
    Tap(1002);
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1001));
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1002));
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1004));
    EXPECT_EQ(Held(), 1004);
    // The ids of the follow-up triggers are kept as one unsplit string.
    EXPECT_EQ(ItemComposite::afterTriggerString, "1112;1113;1146");
}

// Results handed out one per confirmation; one already in the bag is held as the bag's entry.
TEST_F(BagPanelSlot, SeveralResultsEnterTheBagInOrder) {
    struct Case {
        const char* outputs;
        std::vector<int> expectedBag;
        int heldAfter;
    };
    // 1001 is used up in each row while its partner 1005 stays, so 1005 leads each expected bag
    // and the results follow in their listed order. The hand ends with the last result.
    const Case cases[] = {
        {"1004", {1005, 1004}, 1004},
        {"1004;1003", {1005, 1004, 1003}, 1003},
        {"1004;1003;1002", {1005, 1004, 1003, 1002}, 1002},
        {"1005", {1005}, 1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs);
        host->Player_Item_List.clear();
        // All rows share one host. An item left in the hand would turn the first tap into a
        // combination.
        host->SetGeted_Item(nullptr);
        host->Add_Item_To_Player_Bag_Record(1001);
        host->Add_Item_To_Player_Bag_Record(1005);
        Entry(1001)->compositeItem_id = {"1005"};
        Entry(1001)->outputItem_id = {c.outputs};
        Entry(1001)->postTrigger_id = {""};
        Tap(1001);
        Tap(1005);
        std::vector<int> bag;
        for (const auto& item : host->Player_Item_List) bag.push_back(item->id);
        EXPECT_EQ(bag, c.expectedBag);
        ASSERT_NE(host->Get_HandItem(), nullptr);
        // In the last row the result 1005 is already in the bag, so adding it again creates no
        // entry; the hand must get the existing one.
        EXPECT_EQ(host->Get_HandItem()->id, c.heldAfter) << "never a blank record in the hand";
        // The position in the result list is back at its start, ready for the next combination.
        EXPECT_EQ(slot->listingIndex, 0);
    }
}

}  // namespace
