/*
 * Drives the host's key handling on the Main scene of branch 11 with simulated key presses and
 * reads the effect from the message box, the current panel, the skip button, the log and the
 * shared state. Back has several outcomes: an open box takes it as cancel, a registered panel is
 * closed, a running request blocks it, and with none of these the question about the title comes
 * up. Key events count only once a frame has processed them, so frames are stepped before the
 * checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

class HostBackKeyTest : public MainSceneFixture {
protected:
    void SetUp() override { Enter(11); }
    static MessageBox& box() { return *MessageBox::Share(); }
    // Opens a panel and registers it with the host as the current UI, which is the one Back
    // closes.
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
    // An older save would satisfy the last check as well, so the file is removed before the exit
    // is confirmed.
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
    // The flag is static state, so the test puts it back itself.
    Common_Valuable::isconnecting = false;
}

// Press and release go into separate frames, so the host sees the key down for one frame and the
// release is done before the next tap; F9 is tapped twice in one test.
void tapKey(support::EngineHarness& harness, engine::KeyCode key) {
    engine::Input::QueueKeyDown(key);
    harness.stepFrames(1);
    engine::Input::QueueKeyUp(key);
    harness.stepFrames(1);
}

TEST_F(HostBackKeyTest, F4HoldsTheDialoguesSkipButtonOnlyWhileTheBoxIsOpen) {
    Chat_UI* box = Chat::Share()->chat_ui.get();
    ASSERT_NE(box, nullptr);
    ChatSkipPress* press = box->SkipHandler();
    ASSERT_NE(press, nullptr);
    box->Close();
    engine::Input::QueueKeyDown(engine::KeyCode::F4);
    stepFrames(1);
    EXPECT_FALSE(press->Get_DownState()) << "no dialogue on screen";
    // Released before the dialogue opens, so the second half starts from a new press and not from
    // a key still held.
    engine::Input::QueueKeyUp(engine::KeyCode::F4);
    stepFrames(1);

    box->Open();
    engine::Input::QueueKeyDown(engine::KeyCode::F4);
    stepFrames(2);
    EXPECT_TRUE(press->Get_DownState());
    EXPECT_TRUE(box->SkipHeld());
    engine::Input::QueueKeyUp(engine::KeyCode::F4);
    stepFrames(1);
    EXPECT_FALSE(press->Get_DownState());
}

TEST_F(HostBackKeyTest, F9LogsBranch82sForksAndF10ForgetsThePuzzlePanel) {
    // The lines logged that are plain numbers: the forks' log, whatever else runs.
    auto numbersLogged = [] {
        std::vector<std::string> out;
        // find_first_not_of also returns npos for an empty line, hence the separate check for
        // empty ones.
        for (const std::string& line : logLines(engine::LogLevel::Info))
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                out.push_back(line);
        return out;
    };
    engine::Log::clear();
    tapKey(*this, engine::KeyCode::F9);
    EXPECT_TRUE(numbersLogged().empty()) << "no fork list for branch 82";
    Common_Valuable::branchDivergence[82] = {83, 85};
    engine::Log::clear();
    tapKey(*this, engine::KeyCode::F9);
    // Two forks give three lines: the list's size 2, then its entries 83 and 85 in order.
    EXPECT_EQ(numbersLogged(), (std::vector<std::string>{"2", "83", "85"}));

    // Starts from a number other than 0, so the 0 below can only come from the key.
    Common_Valuable::CurrentOrganPanelNumber() = 7;
    tapKey(*this, engine::KeyCode::F10);
    EXPECT_EQ(Common_Valuable::CurrentOrganPanelNumber(), 0);
}

TEST_F(HostBackKeyTest, TheUnreadCallbackIsSetAtCreation) {
    // ASSERT ends the test here if the callback is unset, before the next line would call it.
    ASSERT_TRUE(host->GetBC);
    EXPECT_EQ(host->GetBC(5), 0);
}

}  // namespace
