// The settings and language panels of the gameplay scene "Main", as placed there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/services/Services.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"
#include "title/ChangeLanguagePanel.h"
#include "title/Setting_UI.h"

namespace {

// Starts in the gameplay scene on branch 11 and drives the two panels through their own buttons,
// the box and the back key. Whether a step saved is learned from the disk: a test removes the
// profile files, acts, and looks whether they came back.
class SettingsPanelTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        // The panels are reached through the host, so Enter has to come first. The host holds the
        // panel by a more general type, and the cast gives null if the scene placed another kind.
        settings = dynamic_cast<Setting_UI*>(host->Setting_Panel.get());
        ASSERT_NE(settings, nullptr) << "Main places the settings panel";
        languages = dynamic_cast<ChangeLanguagePanel*>(settings->LanguagePanel.get());
        ASSERT_NE(languages, nullptr);
    }

    void open() {
        ASSERT_TRUE(input.click("Canvas/HUD/Setting_Button"));
        ASSERT_TRUE(settings->IsOpen());
    }
    // Takes paths below the canvas, so the tests can leave that part out.
    void tap(std::string_view path) {
        EXPECT_TRUE(input.click(std::string("Canvas/") + std::string(path))) << path;
    }
    // The profile as a new process would read it; nothing on disk reads as nothing.
    static std::optional<Player_Option_Setting> onDisk() {
        if (!std::filesystem::exists(Save_Load::PathOf(Save_Load::kPrefs))) return std::nullopt;
        // Loading writes into the live options, so they are copied first and put back afterwards;
        // otherwise looking at the disk would change what the test is about to compare.
        const Player_Option_Setting kept = Common_Valuable::ply_op_set();
        if (!Save_Load::LoadPrefs_OB()) return std::nullopt;
        const Player_Option_Setting read = Common_Valuable::ply_op_set();
        Common_Valuable::ply_op_set() = kept;
        return read;
    }
    // Removes the backup with the main file so that nothing of an earlier write stays. Removing a
    // file that is not there is no error, so this can be called at any time.
    static void forgetProfileFiles() {
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kPrefs));
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kPrefsBackup));
    }
    static MessageBox& box() { return *MessageBox::Share(); }
    static std::string textOf(engine::Button* button) {
        // Needs a button that has a label, since neither is checked for null. The tests also read
        // labels of panels that are closed at that moment.
        return button->gameObject()->GetComponentInChildren<engine::Text>(true)->text;
    }

    Setting_UI* settings = nullptr;
    ChangeLanguagePanel* languages = nullptr;
    support::InputDriver input{*this};
};

TEST_F(SettingsPanelTest, OpenAndFinishWritesTheProfileOnceAndHandsTheSlotBack) {
    open();
    EXPECT_EQ(host->currentUI.get(), settings);
    EXPECT_TRUE(settings->ReturnTitle_Button->gameObject()->activeSelf()) << "the gameplay scene's way back";
    // Opening the panel or entering the scene may have saved already; with the files gone, a file
    // found later can only come from the finish button.
    forgetProfileFiles();
    tap("Setting_UI/Finish_Button");
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(host->currentUI.get(), nullptr) << "the panel remembered before: none";
    ASSERT_TRUE(onDisk().has_value()) << "finish writes even when nothing moved";
    // Cleared a second time, so the back key is judged by itself.
    forgetProfileFiles();
    input.pressBack();  // no panel left: the title question, no second write
    EXPECT_TRUE(box().IsOpen());
    EXPECT_FALSE(onDisk().has_value());
}

TEST_F(SettingsPanelTest, ASliderSetsTheSourcesAtOnceAndBackRestoresEverythingWritingNothing) {
    // Gives the stored effect volume a value of its own before the panel opens: the slider goes to
    // 0.9 and has to come back to 0.5.
    Common_Valuable::ply_op_set().ply_set_SE_Volume = 0.5f;
    open();
    forgetProfileFiles();
    // Sets the sliders by value, without the pointer; the sources must follow within the call, as
    // no frame is stepped before they are read.
    settings->Sound_ScrollBar->setValue(0.9f);
    settings->Music_ScrollBar->setValue(0.1f);
    settings->Voice_ScrollBar->setValue(0.3f);
    for (const auto& source : host->Sound_AudioSources) EXPECT_FLOAT_EQ(source->volume, 0.9f);
    EXPECT_FLOAT_EQ(host->Music_AudioSource->volume, 0.1f);
    EXPECT_FLOAT_EQ(host->Voice_AudioSource->volume, 0.3f);
    tap("Setting_UI/ShockToggle");
    // The running switch changes while the panel is still open, before anything is saved.
    EXPECT_FALSE(Common_Valuable::IsShock);
    EXPECT_TRUE(settings->ShockOff_Picture->activeSelf());
    EXPECT_FALSE(settings->ShockOn_Picture->activeSelf());

    tap("Setting_UI/Back_Button");
    // A reference to the stored options, which the sliders have not touched until finish; the
    // running volumes, the sliders and the sources are all held against it.
    const Player_Option_Setting& kept = Common_Valuable::ply_op_set();
    EXPECT_FLOAT_EQ(Common_Valuable::SE_Volume, kept.ply_set_SE_Volume);
    EXPECT_FLOAT_EQ(settings->Sound_ScrollBar->value(), kept.ply_set_SE_Volume);
    EXPECT_FLOAT_EQ(settings->Music_ScrollBar->value(), kept.ply_set_BGM_Volume);
    EXPECT_FLOAT_EQ(settings->Voice_ScrollBar->value(), kept.ply_set_VE_Volume);
    for (const auto& source : host->Sound_AudioSources)
        EXPECT_FLOAT_EQ(source->volume, kept.ply_set_SE_Volume);
    EXPECT_FLOAT_EQ(host->Music_AudioSource->volume, kept.ply_set_BGM_Volume);
    EXPECT_FLOAT_EQ(host->Voice_AudioSource->volume, kept.ply_set_VE_Volume);
    EXPECT_TRUE(Common_Valuable::IsShock);
    EXPECT_TRUE(settings->ShockToggle->isOn());
    EXPECT_TRUE(settings->ShockOn_Picture->activeSelf());
    // The mark for unsaved changes has to go as well, although nothing was saved.
    EXPECT_FALSE(settings->changed);
    EXPECT_FALSE(onDisk().has_value()) << "back writes nothing";
    EXPECT_EQ(host->currentUI.get(), nullptr) << "back hands the slot on as finish does";
    input.pressBack();  // so the key asks for the title instead of finishing the closed panel
    EXPECT_FALSE(onDisk().has_value());
    EXPECT_TRUE(box().IsOpen());
}

TEST_F(SettingsPanelTest, VibrationSwitchedOffAndFinishedKeepsTheDialoguesShakeFromTheDevice) {
    // The recording double takes the place of the device, so a vibration is counted instead of
    // felt.
    auto vibration = engine::Services::installDouble<engine::RecordedVibration>();
    open();
    tap("Setting_UI/ShockToggle");
    tap("Setting_UI/Finish_Button");
    ASSERT_EQ(onDisk().value().ply_set_Shock, false);
    Chat_UI* dialogue = Chat::Share()->chat_ui.get();
    // Starts the dialogue's shake directly, without playing a story up to the line that calls for
    // it.
    dialogue->StartCoroutine(dialogue->Handheld_Vibrate(3, 0.2f, true, false));
    // Waits for the effect to end before counting, so a late vibration would still be caught.
    runUntil([&] { return !dialogue->showing_effect; }, 3);
    EXPECT_EQ(vibration->count, 0);
}

TEST_F(SettingsPanelTest, LanguageCancelChangesNothingAndOkReTextsOpenAndClosedPanelsSavedAtOnce) {
    open();
    tap("Setting_UI/LanguagePanel_Button");
    EXPECT_TRUE(languages->IsOpen());
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(host->currentUI.get(), languages);
    // Kept from before any change: cancel must leave this text, and the last check needs it to
    // differ.
    const std::string english = textOf(settings->Finish_Button.get());
    forgetProfileFiles();

    tap("ChangeLanguagePanel/ZhCNButton");
    ASSERT_TRUE(box().IsOpen());
    box().LeftButton_OnClick();  // Cancel
    EXPECT_EQ(Common_Valuable::choose_Lan, Language::en);
    EXPECT_EQ(textOf(settings->Finish_Button.get()), english);
    EXPECT_FALSE(onDisk().has_value());

    // Two languages in a row, so the second change starts from a language other than English and
    // with a profile already on disk.
    for (const Language to : {Language::zh_cn, Language::zh_tw}) {
        SCOPED_TRACE(std::string(LanguageFolder(to)));
        tap(to == Language::zh_cn ? "ChangeLanguagePanel/ZhCNButton" : "ChangeLanguagePanel/ZhTWButton");
        ASSERT_TRUE(box().IsOpen());
        box().RightButton_OnClick();  // OK
        EXPECT_EQ(Common_Valuable::choose_Lan, to);
        ASSERT_TRUE(onDisk().has_value());
        // In the second round the file is there from the first, so it is this value and not the
        // file's presence that shows a new save.
        EXPECT_EQ(onDisk()->ply_set_Language, to) << "saved at once";
        EXPECT_EQ(textOf(languages->BackButton.get()), Common_Valuable::GetTextByKey("Setting_Back_Text"));
        EXPECT_EQ(textOf(settings->Finish_Button.get()), Common_Valuable::GetTextByKey("Setting_Finish_Text"))
            << "the closed settings panel";
        // The box sets its labels too, so it is opened once more with a message of no meaning just
        // to read its button. Cancel closes it again, or it would still be open when the next
        // round taps the panel.
        box().Show(MessageBoxType::OKCancel, "?");
        EXPECT_EQ(textOf(box().Left_Button.get()), Common_Valuable::GetTextByKey("MessageBox_Cancel_Text"));
        box().LeftButton_OnClick();
    }
    // The checks in the loop compare labels with the text table and would also hold if the table
    // had stayed English; this one rules that out.
    EXPECT_NE(textOf(settings->Finish_Button.get()), english);
}

// Follows the slot of the current panel back step by step: from the languages to the settings,
// then to none. The settings must not remember themselves as the panel before, or the second step
// would lead to a closed panel.
TEST_F(SettingsPanelTest, LeavingTheLanguagePanelReturnsToTheSettingsAndThenToThePanelBefore) {
    open();
    tap("Setting_UI/LanguagePanel_Button");
    input.pressBack();
    EXPECT_FALSE(languages->IsOpen());
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_EQ(host->currentUI.get(), settings);
    forgetProfileFiles();
    input.pressBack();  // the settings' finish
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_TRUE(onDisk().has_value());
    EXPECT_EQ(host->currentUI.get(), nullptr) << "not the closed settings panel";
}

TEST_F(SettingsPanelTest, ReturnToTheTitleAsksThenLeavesASideStoryForTheTitleScene) {
    open();
    tap("Setting_UI/ReturnTitle_Button");
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(box().MessageBox_Message->text, Common_Valuable::GetTextByKey("ReturnToTitleScene"));
    box().LeftButton_OnClick();  // Cancel
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Main");

    // Set by hand, so no side story has to be entered; only the clearing of the flag is tested.
    Common_Valuable::ISsidestory = true;
    tap("Setting_UI/ReturnTitle_Button");
    box().RightButton_OnClick();  // OK
    // The flag is cleared within the click, before the title has loaded; the scene change itself
    // may take some frames and is waited for below.
    EXPECT_FALSE(Common_Valuable::ISsidestory);
    ASSERT_TRUE(runUntil([] { return engine::SceneManager::GetActiveSceneName() == "Title"; }, 10));
}

}  // namespace
