// The bag of the gameplay scene as the player touches it: the HUD's bag button, the slots, the mask.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "gameplay/Bag_ItemInformation_Panel.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "story/Chat.h"
#include "story/PendingTriggerLists.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

// Runs on the real main scene, so clicks go through object paths and can be blocked by whatever
// covers the target.
class BagPanelScene : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        // Read the branch's first part to its end, as the bag is used between chats.
        for (int line = 0; line < 20 && Chat::Share()->Click_Chat; ++line) {
            // The wait lets a line play out before the click that moves on. The loop gives up
            // after 20 lines, and the assertion below then reports a chat that is still open.
            stepFrames(90);
            Chat::Share()->Chat_Message_onClick();
        }
        stepFrames(30);
        ASSERT_FALSE(Chat::Share()->Click_Chat);
        // The order of adding fixes the slots used below: 1005 lies in slot 0, 1001 in slot 1 and
        // 1002 in slot 2.
        host->Add_Item_To_Player_Bag_Record(1005);
        host->Add_Item_To_Player_Bag_Record(1001);
        host->Add_Item_To_Player_Bag_Record(1002);
    }
    static std::string Slot(int i) { return "Canvas/Bag_Panel/Bar/Slot" + std::to_string(i); }
    // Gives 0 for an empty hand, so callers can compare ids without a null check.
    int Held() const { return host->Get_HandItem() ? host->Get_HandItem()->id : 0; }
    bool Marked(int i) const {
        return host->bagPanel->ItemObjects[static_cast<std::size_t>(i)]->UseThisItem_Image->activeSelf();
    }

    support::InputDriver input{*this};
};

TEST_F(BagPanelScene, TheButtonOpensTheBagWhoseSlotsTakePutBackAndCombine) {
    ASSERT_TRUE(input.click("Canvas/HUD/Bag_Button"));
    ASSERT_TRUE(host->bagPanel->IsOpen());
    EXPECT_EQ(host->bagPanel->ItemObjects[2]->Object_Item->id, 1002);

    ASSERT_TRUE(input.click(Slot(1)));
    EXPECT_EQ(Held(), 1001);
    EXPECT_TRUE(Marked(1));
    ASSERT_TRUE(input.click(Slot(1)));
    EXPECT_EQ(Held(), 0) << "its own slot puts it back";
    EXPECT_FALSE(Marked(1));

    // With 1002 in hand, tapping 1001 combines them. Both parts leave the bag, which goes from
    // 1005, 1001, 1002 to 1005, 1004, so the result appears in slot 1.
    ASSERT_TRUE(input.click(Slot(2)));
    ASSERT_TRUE(input.click(Slot(1)));
    EXPECT_EQ(Held(), 1004);
    EXPECT_EQ(host->bagPanel->ItemObjects[1]->Object_Item->id, 1004) << "the open bag is refilled";
    EXPECT_TRUE(Marked(1));
    MessageBox* box = MessageBox::Share();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_EQ(box->MessageBox_Message->text, Common_Valuable::GetTextByKey("item_composite"));
    // The result's box has to be confirmed before the combination's trigger is looked for in the
    // log.
    ASSERT_TRUE(input.click("Canvas/Dialogs/MessageBox(Clone)/WholePageButton"));
    EXPECT_TRUE(logged("TRIGGER ID IS : 1112"));
}

TEST_F(BagPanelScene, TheMaskClosesTheBagAndASecondPressDescribesTheHeldItem) {
    ASSERT_TRUE(input.click("Canvas/HUD/Bag_Button"));
    ASSERT_TRUE(input.click(Slot(0)));
    // With the bag open and an item in hand, the same button opens the description instead. It is
    // finished before the mask is clicked.
    ASSERT_TRUE(input.click("Canvas/HUD/Bag_Button"));
    ASSERT_TRUE(host->BagItemInformation_Panel->IsOpen());
    EXPECT_EQ(host->BagItemInformation_Panel->ItemName->text, "Yellowed note");
    host->BagItemInformation_Panel->FinishButton_OnClick();

    ASSERT_TRUE(input.click("Canvas/Bag_Panel/Mask"));
    EXPECT_FALSE(host->bagPanel->IsOpen());
    EXPECT_EQ(Held(), 1005) << "closing keeps the hand";
    EXPECT_TRUE(input.click("Canvas/HUD/Bag_Button")) << "the closed bag's mask no longer covers the HUD";
}

// A combination of three results stopped at the first result's box: the parts are gone, so the
// restored game hands out the other two and runs the after-trigger.
TEST_F(BagPanelScene, ACombinationStoppedAtItsFirstResultGivesTheRestOnRestore) {
    // 1002 is tapped first below, so the changed outputs go on its entry. All three results share
    // one string, separated by semicolons.
    for (const auto& item : host->Player_Item_List)
        if (item->id == 1002) item->outputItem_id = {"1004;1003;1002"};
    ASSERT_TRUE(input.click("Canvas/HUD/Bag_Button"));
    ASSERT_TRUE(input.click(Slot(2)));
    ASSERT_TRUE(input.click(Slot(1)));
    ASSERT_TRUE(MessageBox::Share()->IsOpen());
    // The box of the first result is still open, so the trigger must not have run yet.
    EXPECT_FALSE(logged("TRIGGER ID IS : 1112"));

    // The game loses focus while the box is open, and only then is it rebuilt from its files.
    engine().setApplicationFocus(false);
    RestoreFromTheFiles();
    stepFrames(2);
    // 1005 took no part, 1004 is the first result, and 1003 and 1002 are the two handed out late.
    // 1002 was also used up as a part and is back only as a result, while 1001 stays gone.
    for (const int id : {1005, 1004, 1003, 1002}) EXPECT_TRUE(host->Check_Bag_Item_Exist(id)) << id;
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1001));
    // An empty list shows that the restore has already consumed the pending results.
    EXPECT_TRUE(PendingTriggerLists::TakeCompositeResults().empty()) << "handed out once";
    EXPECT_TRUE(logged("TRIGGER ID IS : 1112")) << "the after-trigger";
}

}  // namespace
