/*
 * Checks how the bag panel spreads the host's item list over its ten slots, which slot it marks as
 * held, and how slots are named at the terminal. Setup_player_item_list pairs list positions with
 * slots, and the mark follows the item in the host's hand. The last test clicks the slots
 * themselves, so the change of hand and bag runs through the host and shows up on the panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "foundation/Item.h"
#include "gameplay/BagScreenNames.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "tests/support/HostFixture.h"

namespace {

// A bag panel with ten slots, each with an in-hand mark, over the host's bag.
class BagPanelTest : public BareHostFixture {
protected:
    void SetUp() override {
        auto* object = engine::GameObject::Create("BagPanel");
        panel = object->AddComponent<Bag_Panel>();
        // Slots are added in index order, as a slot's position decides which list entry it shows.
        for (std::size_t i = 0; i < Bag_Panel::kSlotCount; ++i) {
            auto* slot = engine::GameObject::Create("Slot" + std::to_string(i), object)
                             ->AddComponent<Bag_Panel_ItemObject>();
            slot->UseThisItem_Image = engine::GameObject::Create("InUse", slot->gameObject());
            panel->ItemObjects.emplace_back(slot);
        }
        // Init runs once all the slots are in place.
        panel->Init();
        host->bagPanel = panel;
    }
    Bag_Panel_ItemObject& Slot(std::size_t i) { return *panel->ItemObjects[i]; }
    static bool Marked(Bag_Panel_ItemObject& slot) { return slot.UseThisItem_Image->activeSelf(); }

    Bag_Panel* panel = nullptr;
};

TEST_F(BagPanelTest, ShowsTheFirstTenItemsAndMarksTheHeldOne) {
    // Twelve items with ids 2001 to 2012 are two more than the slots can show.
    for (int i = 0; i < 12; ++i) {
        auto item = std::make_shared<Item>();
        item->id = 2001 + i;
        host->Player_Item_List.push_back(item);
    }
    // The hand shares the list's own entry. Index 3 is id 2004, so slot 3 alone must carry the
    // mark.
    host->SetGeted_Item(host->Player_Item_List[3]);
    panel->Setup_player_item_list(host->Player_Item_List);

    EXPECT_EQ(Slot(0).Object_Item->id, 2001);
    EXPECT_EQ(Slot(9).Object_Item->id, 2010) << "the 11th and 12th wait for room";
    for (std::size_t i = 0; i < Bag_Panel::kSlotCount; ++i) EXPECT_EQ(Marked(Slot(i)), i == 3) << i;

    // Removing the first item moves the others up by one: slot 9 now shows list index 9, which is
    // 2011 instead of 2010. The emptied hand must also clear the mark left on slot 3.
    host->Player_Item_List.erase(host->Player_Item_List.begin());
    host->SetGeted_Item(nullptr);
    panel->Setup_player_item_list(host->Player_Item_List);
    EXPECT_EQ(Slot(9).Object_Item->id, 2011);
    for (std::size_t i = 0; i < Bag_Panel::kSlotCount; ++i) EXPECT_FALSE(Marked(Slot(i))) << i;
}

TEST_F(BagPanelTest, ASlotReadsAsItsItemAtTheTerminalWithTheHeldOneMarked) {
    // The second item has no name on purpose, to reach the naming by id.
    for (const auto& [id, name] : {std::pair{2001, "Brass key"}, std::pair{2002, ""}}) {
        auto item = std::make_shared<Item>();
        item->id = id;
        item->itemName = name;
        host->Player_Item_List.push_back(item);
    }
    host->SetGeted_Item(host->Player_Item_List[0]);
    panel->Setup_player_item_list(host->Player_Item_List);

    EXPECT_EQ(BagSlotName(*Slot(0).gameObject()), "Brass key (in hand)");
    EXPECT_EQ(BagSlotName(*Slot(1).gameObject()), "item 2002") << "a nameless item by its number";
    // Only two items were listed, so slot 2 is the first one without an item.
    EXPECT_EQ(BagSlotName(*Slot(2).gameObject()), "empty slot");
    // The panel's own object is no slot, and the empty result tells the caller so.
    EXPECT_EQ(BagSlotName(*panel->gameObject()), "") << "anything else keeps its own label";
}

TEST_F(BagPanelTest, SelectingPutsBackAndCombinesThroughTheSlots) {
    host->Add_Item_To_Player_Bag_Record(1001);
    host->Add_Item_To_Player_Bag_Record(1002);
    panel->Setup_player_item_list(host->Player_Item_List);

    Slot(0).Item_Button_OnClick();
    EXPECT_EQ(host->Get_HandItem()->id, 1001);
    EXPECT_TRUE(Marked(Slot(0)));
    // The second click on the same slot finds its own item in hand and puts it back.
    Slot(0).Item_Button_OnClick();
    EXPECT_EQ(host->Get_HandItem(), nullptr);
    EXPECT_FALSE(Marked(Slot(0))) << "putting back clears the marks";

    // Here 1002 is held and 1001 tapped, the reverse of the order in the slot's own test, and the
    // result is again 1004. Both parts are gone, which leaves one entry.
    Slot(1).Item_Button_OnClick();
    Slot(0).Item_Button_OnClick();
    ASSERT_NE(host->Get_HandItem(), nullptr);
    EXPECT_EQ(host->Get_HandItem()->id, 1004);
    EXPECT_EQ(host->Player_Item_List.size(), 1u);
}

}  // namespace
