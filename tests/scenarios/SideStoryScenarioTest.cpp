// The side-story chooser in the title and in the gameplay scene, against the real game server: its
// pages, the main-story rule, the card stories, the unlock (free, refused before its branch) and the
// start, leaving in both scenes, and side story 1 played to its end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "autoplay/BranchChoice.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/render/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/SideStoryPanel.h"
#include "progression/SideStoryPanel_SideStoryItem.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "tests/support/TitleFixture.h"

namespace {

using scenario::TitleFixture;

#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

class SideStoryScenario : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        returningDevice();
        Common_Valuable::logined = true;
    }

    // The story record on the server (the chooser's rule reads it), and the unlocked branches.
    void StoryAt(int branch) { exec("UPDATE story_records SET current_branch = " + std::to_string(branch)); }
    void Unlock12() { exec("INSERT OR IGNORE INTO branch_unlocks VALUES (" + id() + ", 1, 12, 0, '')"); }
    void SideStoryUnlocked() {
        exec("INSERT OR REPLACE INTO side_stories (player_id, story_id, side_story_id, unlocked) VALUES (" +
             id() + ", 1, 1, 1)");
    }
    void exec(const std::string& sql) {
        auto lease = server_->database().acquire();
        lease->exec(sql);
    }
    std::string id() const { return std::to_string(account->player_id); }

    // The title's main menu, then its side-story button.
    void OpenInTitle() {
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        tap(title->SideStoryButton->gameObject()->path());
        panel = dynamic_cast<SideStoryPanel*>(title->SideStory_Panel.get());
        ASSERT_NE(panel, nullptr);
        WAIT_FOR(panel->IsOpen() && !runner->busy());
    }
    SideStoryPanel_SideStoryItem& Entry(int sideStory) const {
        return *panel->sideStoryItems.at(static_cast<std::size_t>(sideStory - 1));
    }
    // An entry's press, on whichever page it is.
    void Press(int sideStory) { Entry(sideStory).Itembutton_Onclick(); }

    // Twelve entries, as a full panel places them: copies of the shipped first one.
    void TwelveEntries() {
        engine::GameObject* first = panel->sideStoryItems.at(0)->gameObject();
        for (int i = 2; i <= 12; ++i) {
            engine::GameObject* made = engine::Instantiate(*first, first->parent());
            auto* entry = made->GetComponent<SideStoryPanel_SideStoryItem>();
            entry->mainPanel = panel;
            panel->sideStoryItems.emplace_back(entry);
        }
        panel->Open();
        panel->RefreshPage();
    }
    bool Shown(const engine::Ref<engine::GameObject>& object) const { return object && object->activeSelf(); }

    SideStoryPanel* panel = nullptr;
};

TEST_F(SideStoryScenario, PagesShowFourEntriesEachAndTheCardStoriesAreAlwaysOpen) {
    OpenInTitle();
    EXPECT_EQ(panel->fragmentCount->text, "x 0");
    TwelveEntries();
    struct PageCase {
        int page;
        bool next, previous;
        int first, last;
    };
    for (const PageCase& c :
         {PageCase{1, true, false, 1, 4}, PageCase{2, true, true, 5, 8}, PageCase{3, false, true, 9, 12}}) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(panel->page, c.page);
        EXPECT_EQ(Shown(panel->nextButton), c.next);
        EXPECT_EQ(Shown(panel->previousButton), c.previous);
        for (int side = 1; side <= 12; ++side)
            EXPECT_EQ(Entry(side).gameObject()->activeSelf(), side >= c.first && side <= c.last) << side;
        if (c.next) panel->nextButton->GetComponent<engine::Button>()->Press();
    }
    for (int side = 1; side <= 12; ++side) {
        const bool card = side == 10 || side == 11;
        EXPECT_EQ(Entry(side).fragmentLock, !card) << side;
        EXPECT_EQ(Shown(Entry(side).lockImage), !card) << side;
    }
    // Reopened on the page it was left at.
    panel->FinishButton_OnClick();
    panel->Open();
    EXPECT_EQ(panel->page, 3);
}

// Before the main story's end only the card stories may be started; after it a locked entry is
// unlocked at once and an unlocked one asks first.
TEST_F(SideStoryScenario, TheMainStoryRuleDecidesBeforeTheLock) {
    StoryAt(12);
    OpenInTitle();
    TwelveEntries();
    const std::size_t before = sentCount();
    Press(1);
    EXPECT_EQ(boxText(), text("SideStoryMainRequirement"));
    shownBox()->MiddleButton_OnClick();
    Press(10);
    EXPECT_EQ(boxText(), text("SideStoryStartConfirm")) << "a card story needs no main-story end";
    shownBox()->LeftButton_OnClick();
    EXPECT_EQ(sentCount(), before);
    EXPECT_FALSE(Shown(Entry(1).unlockRequirement)) << "shown only after the main story's end";

    panel->FinishButton_OnClick();
    StoryAt(104);
    tap(title->SideStoryButton->gameObject()->path());
    WAIT_FOR(panel->IsOpen() && !runner->busy());
    EXPECT_TRUE(Shown(Entry(1).unlockRequirement));
    Press(2);  // not in the rules: refused by the server, the chooser stays
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(sentFrom(before).back(), 920);
    EXPECT_TRUE(inScene("Title"));
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(SideStoryScenario, AnUnlockBeforeItsBranchIsRefusedWithItsOwnMessageThenFreeAndStarted) {
    StoryAt(104);
    OpenInTitle();
    Press(1);
    WAIT_FOR(!runner->busy());
    EXPECT_EQ(boxText(), text("SideStoryUnlockConditionDeny"));
    EXPECT_EQ(sent(920), 1u) << "a refusal, not a failure to retry";
    shownBox()->MiddleButton_OnClick();
    EXPECT_TRUE(panel->IsOpen());

    Unlock12();
    const std::int32_t keys = account->Get_Key_Total();
    tap(Entry(1).itembutton->gameObject()->path());  // locked: no confirmation
    WAIT_FOR(inScene("Main") && GamePlay_Manager::Share() && Chat::Share() && Chat::Share()->Click_Chat);
    EXPECT_EQ(sent(920), 2u);
    EXPECT_TRUE(Common_Valuable::ISsidestory);
    EXPECT_EQ(Common_Valuable::choose_sidestoryid, 1);
    EXPECT_EQ(GamePlay_Manager::Share()->current_chapter()->gameObject()->name.rfind("SSChapter01", 0), 0u);
    EXPECT_EQ(account->Get_Key_Total(), keys) << "free";
}

TEST_F(SideStoryScenario, LeavingTheTitlesChooserReturnsToTheMainMenu) {
    OpenInTitle();
    title->previousUI_Panel = nullptr;
    panel->ExitButton->Press();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(menuShown());
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get());
}

// In the gameplay scene: an unlocked side story asks, then replaces the running branch in place; it
// is played to its end, and leaving it returns to the title with the selection cleared.
TEST_F(SideStoryScenario, InTheGameplaySceneASideStoryStartsInPlaceAndIsPlayedToTheTitle) {
    StoryAt(104);
    Unlock12();
    SideStoryUnlocked();
    Common_Valuable::choose_Lan = Language::en;
    Common_Valuable::ply_op_set().ply_set_Language = Language::en;
    engine::Screen::setResolution(1920, 1080);
    std::string error;
    ASSERT_TRUE(BranchChoice::Choose(12, error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    GamePlay_Manager* host = GamePlay_Manager::Share();
    ASSERT_NE(host, nullptr);
    panel = dynamic_cast<SideStoryPanel*>(host->SideStory_Panel.get());
    ASSERT_NE(panel, nullptr);
    WAIT_FOR(!runner->busy());
    host->SideStoryButton_OnClick();
    WAIT_FOR(panel->IsOpen() && !runner->busy());
    EXPECT_FALSE(Entry(1).fragmentLock);
    Press(1);
    EXPECT_EQ(boxText(), text("SideStoryStartConfirm"));
    shownBox()->RightButton_OnClick();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(Common_Valuable::ISsidestory);
    EXPECT_EQ(host->current_chapter()->gameObject()->name.rfind("SSChapter01", 0), 0u);

    std::ostringstream transcript;
    Autoplay player([this] { harness.stepFrames(1); }, transcript);
    const Autoplay::Result result = player.Run(60);
    EXPECT_EQ(result.stop, Autoplay::Stop::Title) << result.why << "\n" << transcript.str();
    EXPECT_NE(transcript.str().find("Out at five past ten"), std::string::npos) << transcript.str();
    WAIT_FOR(inScene("Title"));
    EXPECT_FALSE(Common_Valuable::ISsidestory);
}

TEST_F(SideStoryScenario, LeavingAChooserOpenedToChooseAnotherReturnsToTheTitleAndClearsTheSelection) {
    engine::Screen::setResolution(1920, 1080);
    std::string error;
    ASSERT_TRUE(BranchChoice::Choose(12, error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    harness.stepFrames(1);
    GamePlay_Manager* host = GamePlay_Manager::Share();
    panel = dynamic_cast<SideStoryPanel*>(host->SideStory_Panel.get());
    ASSERT_NE(panel, nullptr);
    Common_Valuable::ISsidestory = true;
    Common_Valuable::choose_sidestoryid = 1;
    panel->closeType = 1;
    panel->Open();
    panel->ExitButton->Press();
    EXPECT_FALSE(Common_Valuable::ISsidestory);
    EXPECT_EQ(Common_Valuable::choose_sidestoryid, -1);
    EXPECT_EQ(panel->closeType, 0);
    WAIT_FOR(inScene("Title"));
}

}  // namespace
