#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

class HostBackKeyTest : public MainSceneFixture {
protected:
    void SetUp() override { Enter(11); }
    static MessageBox& box() { return *MessageBox::Share(); }
    UGUI_Panel_UI_Control* openPanel() {
        auto* object = engine::GameObject::Create("Setting_Panel");
        auto* panel = object->AddComponent<UGUI_Panel_UI_Control>();
        panel->Open();
        host->SetCurrentUI(panel);
        return panel;
    }
    support::InputDriver input{*this};
};

TEST_F(HostBackKeyTest, WithoutPanelItAsksForTheTitleAndASecondPressCancels) {
    input.pressBack();
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(box().MessageBox_Message->text, Common_Valuable::GetTextByKey("ReturnToTitleScene"));
    EXPECT_TRUE(host->messageBox_onShow);

    input.pressBack();  // the box's default button: Cancel
    EXPECT_FALSE(box().IsOpen());
    EXPECT_FALSE(host->messageBox_onShow);
    EXPECT_FALSE(logged("the title scene could not be loaded"));
}

TEST_F(HostBackKeyTest, ConfirmingLeavesASideStoryForTheTitleAndSaves) {
    Common_Valuable::ISsidestory = true;
    input.pressBack();
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    box().RightButton_OnClick();  // OK
    stepFrames(3);
    EXPECT_FALSE(Common_Valuable::ISsidestory);
    EXPECT_TRUE(Save_Load::have_saved_data());
}

TEST_F(HostBackKeyTest, ARegisteredPanelIsFinishedInsteadOfAsking) {
    UGUI_Panel_UI_Control* panel = openPanel();
    input.pressBack();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(box().IsOpen());
}

TEST_F(HostBackKeyTest, NothingHappensWhileARequestRuns) {
    UGUI_Panel_UI_Control* panel = openPanel();
    Common_Valuable::isconnecting = true;
    input.pressBack();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(box().IsOpen());
    Common_Valuable::isconnecting = false;
}

}  // namespace
