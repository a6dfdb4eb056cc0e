// The title's story list, quick chapter start and unlock dialog, which nothing in the game opens:
// opened here on the shipped title scene.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Slider.h"
#include "progression/FastStartPanel.h"
#include "progression/StoryChoose_UI.h"
#include "progression/UnlockChapterChoosePanel.h"
#include "progression/choose_story.h"
#include "tests/support/TitleFixture.h"

namespace {

// Opens three title panels by hand and drives them through taps and direct handler calls, then
// checks panel state, message box text and the requests sent. SetUp leaves each test with the menu
// shown and the runner idle, so whatever is sent afterwards comes from the test's own steps. The
// macro below makes a timed-out wait fatal and prints the condition's text.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

class TitlePanels : public scenario::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        returningDevice();
        // Set before the title opens, because the title then shows the menu by itself instead of
        // waiting for a tap.
        Common_Valuable::logined = true;
        openTitle();
        ASSERT_TRUE(waitFor([this] { return menuShown() && !runner->busy(); }));
    }
};

TEST_F(TitlePanels, TheStoryListOpensItsFirstEntryAndBuyingAllChaptersIsNotOfferedYet) {
    auto* stories = engine::FindObjectOfType<StoryChoose_UI>();
    ASSERT_NE(stories, nullptr);
    stories->Open();
    ASSERT_EQ(stories->Panel_Storys.size(), 2u);
    EXPECT_TRUE(stories->Panel_Storys[0]->IsOpen());
    EXPECT_FALSE(stories->Panel_Storys[1]->IsOpen());
    EXPECT_EQ(stories->Panel_Storys[0]->choose_story, Story::StoryOne);
    tap("Canvas/StoryChoose_UI/Stories/Story1/Pick");
    EXPECT_TRUE(stories->Panel_Storys[0]->Chapterfile->activeSelf());
    tap("Canvas/StoryChoose_UI/Stories/Story1/BuyAll");
    EXPECT_EQ(boxText(), StoryChoose_UI::kNoBuyAllYet);
    shownBox()->MiddleButton_OnClick();

    // The list's own arrow handler sets its flag for good: the other arrow's handler stays inert.
    stories->UpButton_OnClick();
    EXPECT_TRUE(stories->goingUp);
    stories->DownButton_OnClick();
    EXPECT_FALSE(stories->goingDown) << "ignored while going up";
    // The arrow's scroll component moves the scrollbar one unit a second and stops at the end.
    auto* up = stories->Up->gameObject()->GetComponent<choose_story>();
    ASSERT_NE(up, nullptr);
    // Shown by hand first: otherwise the last check could pass on an arrow that was never visible.
    stories->Up->gameObject()->SetActive(true);
    up->num = 2;
    up->Increment();
    // Half a second at one unit a second takes the value from 0 to about 0.5; the tolerance leaves
    // room for whole frames.
    harness.step(0.5);
    EXPECT_NEAR(stories->Target->value(), 0.5f, 0.05f);
    EXPECT_TRUE(stories->Down->gameObject()->activeSelf());
    // Another second would carry 0.5 to 1.5, so an exact 1.0 shows that the value is held at the
    // end.
    harness.step(1);
    EXPECT_FLOAT_EQ(stories->Target->value(), 1.0f);
    EXPECT_FALSE(up->goingUp);
    EXPECT_FALSE(stories->Up->gameObject()->activeSelf()) << "at the end its arrow hides";

    stories->FinishButton_OnClick();
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
    EXPECT_TRUE(title->MainTitle_Panel->IsOpen());
}

TEST_F(TitlePanels, TheQuickStartStartsItsChapterOrAsksWhenThatChapterIsInPlay) {
    auto* fast = dynamic_cast<FastStartPanel*>(title->FastStartChapterPanel.get());
    ASSERT_NE(fast, nullptr);
    fast->Open();
    auto& state = Common_Valuable::ply_cur_GPState();
    state.isplaying = true;
    state.current_chapter_no = 1;
    // Chapter 1 was just marked as in play, so asking for it brings up the question instead of
    // starting it.
    fast->FastButtonOnClick(1);
    EXPECT_EQ(boxText(), text("ReplayGame"));
    shownBox()->LeftButton_OnClick();
    // Counted once the question is answered, so the list below holds only what the tap sends.
    const std::size_t before = sentCount();
    tap("Canvas/FastStartPanel/Chapter0");
    WAIT_FOR(inScene("Main"));
    // The whole list is compared, so an extra, missing or reordered request fails too. The added
    // parentheses keep the commas from splitting the macro's arguments.
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3001, 900, 1100}));
    EXPECT_EQ(Common_Valuable::CurrentChapFav(), (std::map<std::string, std::int32_t>{{"1", 0}}));
}

TEST_F(TitlePanels, TheUnlockDialogIsTheTitlesPanelAndGoesBackToTheChapterList) {
    auto* dialog = dynamic_cast<UnlockChapterChoosePanel*>(title->Unlockchapterchoosepanel.get());
    ASSERT_NE(dialog, nullptr);
    dialog->SetPanelText("two keys");
    dialog->SetButtonText("Shop", "Draw");
    // The second flag belongs to the draw button: false must leave it inactive below.
    dialog->SetButtonOnOff(true, false);
    dialog->Open();
    EXPECT_EQ(title->currentUI.get(), dialog);
    EXPECT_EQ(dialog->UnlockChapterText->text, "two keys");
    EXPECT_FALSE(dialog->LuckyDrawPanelButton->gameObject()->activeSelf());
    tap("Canvas/UnlockChapterChoosePanel/CloseButton");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(title->currentUI.get(), title->choose_chapter_panel.get());
}

}  // namespace
