// The title's settings and language panels, from the main menu of a returning device.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Slider.h"
#include "foundation/TextLocalization.h"
#include "tests/support/TitleFixture.h"
#include "title/ChangeLanguagePanel.h"
#include "title/Setting_UI.h"

namespace {

// Changes the volume and the language from the settings panel and checks that the open title
// follows at once, when the profile is written and which panel holds the current slot. SetUp ends
// with the settings open above the menu, so a test begins inside them. The profile helpers work on
// the real files: a test deletes them, acts, and then takes a file found on disk as proof of a new
// save.
class TitleSettingsScenario : public scenario::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        returningDevice();
        Common_Valuable::logined = true;  // back from the gameplay scene: the menu without a tap
        openTitle();
        ASSERT_TRUE(waitFor([this] { return menuShown() && !runner->busy(); }));
        // The title holds the panel under a base type. The cast gives null for any other panel,
        // which the next check catches.
        settings = dynamic_cast<Setting_UI*>(title->Setting_Panel.get());
        ASSERT_NE(settings, nullptr) << "Title places the settings panel";
        tap("Canvas/MainTitle_Panel/Setting_Button");
        ASSERT_TRUE(settings->IsOpen());
        ASSERT_EQ(title->currentUI.get(), settings);
    }
    static bool profileOnDisk() { return std::filesystem::exists(Save_Load::PathOf(Save_Load::kPrefs)); }
    static void forgetProfileFiles() {
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kPrefs));
        std::filesystem::remove(Save_Load::PathOf(Save_Load::kPrefsBackup));
    }

    Setting_UI* settings = nullptr;
};

TEST_F(TitleSettingsScenario, ASliderSetsTheTitlesSourceAndFinishSavesOnceThenTheBackKeyAsksToQuit) {
    EXPECT_FALSE(settings->ReturnTitle_Button->gameObject()->activeSelf()) << "the gameplay scene's only";
    settings->Music_ScrollBar->setValue(0.2f);
    EXPECT_FLOAT_EQ(title->Music_AudioSource->volume, 0.2f);
    // Deleted after the slider has moved, so the file found below was written by the finish button
    // and not by the slider.
    forgetProfileFiles();
    tap("Canvas/Setting_UI/Finish_Button");
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_TRUE(profileOnDisk());
    EXPECT_FLOAT_EQ(Common_Valuable::ply_op_set().ply_set_BGM_Volume, 0.2f);
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    // Deleted a second time: with the settings already finished, the back key only asks to quit
    // and must not save again.
    forgetProfileFiles();
    input.pressBack();
    EXPECT_EQ(boxText(), text("exitgame"));
    EXPECT_FALSE(profileOnDisk());
}

TEST_F(TitleSettingsScenario, TheOtherChineseConfirmedReTextsTheMenuAtOnceAndBackLeavesThroughTheSettings) {
    tap("Canvas/Setting_UI/LanguagePanel_Button");
    auto* languages = dynamic_cast<ChangeLanguagePanel*>(settings->LanguagePanel.get());
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(title->currentUI.get(), languages);
    const Language before = Common_Valuable::choose_Lan;
    // Picks whichever Chinese is not in use: zh_cn gives zh_tw, anything else gives zh_cn. The
    // choice is a real change whatever language the run starts in.
    const Language other = before == Language::zh_cn ? Language::zh_tw : Language::zh_cn;
    tap(other == Language::zh_cn ? "Canvas/ChangeLanguagePanel/ZhCNButton"
                                 : "Canvas/ChangeLanguagePanel/ZhTWButton");
    ASSERT_NE(shownBox(), nullptr);
    // The tap only asks; the language changes when this button confirms it.
    shownBox()->RightButton_OnClick();
    EXPECT_EQ(Common_Valuable::choose_Lan, other);
    auto* start = title->StartGameButton->gameObject()->GetComponentInChildren<TextLocalization>(true);
    ASSERT_NE(start, nullptr);
    // The expected text is looked up by the label's own key after the switch, so it is in the new
    // language and fits whichever label the button carries.
    EXPECT_EQ(label(title->StartGameButton.get()), text(start->key)) << "the menu under the panels";

    input.pressBack();  // the language panel: back to the settings
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_EQ(title->currentUI.get(), settings);
    // Leaves by the back button instead of the finish button: the language was applied when
    // confirmed, so it does not depend on finishing the settings.
    tap("Canvas/Setting_UI/Back_Button");
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(Common_Valuable::choose_Lan, other) << "back keeps the language chosen";
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
}

}  // namespace
