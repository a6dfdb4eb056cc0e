// The chapter-end panel on the Main scene of branch 12 (chapter 1's last) with an account snapshot
// of the test's choosing (no server: what a box's OK sends is not looked at here): its texts, its
// unlock-or-replay decision, its price boxes and its way back to the box.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/TextLocalization.h"
#include "gameplay/ChapterEndPanel.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/HostFixture.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }
// The table's wording for the number (its singular for one, where the language has one).
std::string WithNumber(std::string_view key, int number) {
    return Common_Valuable::GetTextByKeyWithNumber(key, number);
}
// A price box's message: the price, then the keys the player has, saying when the free key (left
// out of the asset bars) is among them.
std::string Priced(std::string_view key, int price, int keys, bool freeKey = true) {
    // The number of keys includes the free one: 5 ordinary keys and 1 free key read as 6, followed
    // by the free-key remark.
    std::string have = WithNumber("chapterend_unlockbyusingkey_message_part2", keys);
    if (freeKey) have += " " + Text("chapterend_unlockbyusingkey_message_freekey");
    return WithNumber(key, price) + "\n" + have;
}

// Stand() builds the account and the branch tables for a case and opens the panel; the test then
// presses buttons and reads the shared message box. Branch, price and story settings are static,
// so a case must go through Stand() rather than rely on what the one before it left.
class ChapterEndPanelTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(12);
        account = engine::GameObject::Create("Account")->AddComponent<PlayerData>();
        Common_Valuable::player().player_id = 7;
        box = MessageBox::Share();
        ASSERT_NE(box, nullptr);
        panel = host->ChapterEnd();
        ASSERT_NE(panel, nullptr) << "the scene places the panel";
        // The scripted service records the events it is given, so the tests can read back which
        // clear event the panel sent.
        analytics = std::make_shared<engine::ScriptedAnalytics>();
        engine::Services::setAnalytics(analytics);
    }

    // The defaults describe a player who finished branch 12 with the record also at 12, holding 6
    // keys, with the voiced branch 21 next. A case names only the fields in which it differs.
    struct Account {
        std::optional<int> unlock = 12;  // the story record's unlocked branch; none: no record
        int keys = 5, freeKey = 1;
        bool voiced = true;  // branch 21 has a voiced version
        std::map<int, std::vector<int>> forks = {};
        bool replayPriced = true;
        std::vector<int> unlimited = {};  // chapters with unlimited replay (the main story ended)
        int finished = 12;
    };
    // The steps run in order: account and tables first, then the finished branch, and the panel
    // opens last so that it meets the complete state.
    void Stand(const Account& a) {
        account->Key_Total = a.keys;
        account->goldFreeKey = a.freeKey;
        if (a.unlock) {
            dbPlayerStoryRecord record;
            record.UnlockChapter_ID = *a.unlock;
            // With unlimited replay the current branch moves up to the unlocked one, for example
            // 104, instead of staying at 12. A case that lists unlimited chapters must therefore
            // also have a record, as the optional is read without a check.
            record.CurrentChapter_ID = a.unlimited.empty() ? 12 : *a.unlock;
            account->playercurrentstoryrecord = record;
        } else {
            account->playercurrentstoryrecord.reset();
        }
        // Assigning whole maps drops entries of the previous case. Unlocking branch 21 costs 3
        // keys without voice, and the tests expect 6 with it.
        Common_Valuable::branchUnlockKeyAmount = {{11, 0}, {12, 2}, {21, 3}};
        Common_Valuable::branchReplayKeyAmount = {{11, 1}, {12, 1}};
        // Without a replay price the entry is absent rather than zero, which is what leads to the
        // message that there is no next chapter.
        if (a.replayPriced) Common_Valuable::branchReplayKeyAmount[21] = 1;
        // The branch data is not replaced, only the voice flag of branch 21, and it is written
        // both ways so that a false from one case does not reach the next.
        for (auto& data : Common_Valuable::branchData)
            if (data.branchID == 21) data.hasVoice = a.voiced;
        Common_Valuable::branchDivergence = a.forks;
        Common_Valuable::forkIndex = 0;
        Common_Valuable::unlimitReplayChapterList = a.unlimited;
        Common_Valuable::UpdateBranchVariables(a.finished);
        // A dialog left open by the previous case would otherwise be read as the answer to this
        // one.
        if (box->IsOpen()) box->Dismiss();
        panel->Open();
    }
    // A closed box gives an empty string, so an old message still held by its text cannot pass for
    // a new one.
    std::string Shown() const { return box->IsOpen() ? box->MessageBox_Message->text : std::string(); }
    std::string LabelKey() const {
        // The key is compared instead of the wording, and the search includes inactive children.
        return panel->NextChapter_Button->gameObject()->GetComponentInChildren<TextLocalization>(true)->key;
    }
    // This is the panel's own block with the next-chapter button, not the shared message box; it
    // hides while a dialog is up.
    bool BoxShown() const { return panel->nextChapterBlock->activeSelf(); }

    PlayerData* account = nullptr;
    MessageBox* box = nullptr;
    ChapterEndPanel* panel = nullptr;
    std::shared_ptr<engine::ScriptedAnalytics> analytics;
};

TEST_F(ChapterEndPanelTest, TheNextChapterIsUnlockedOrReplayedAtItsPrice) {
    struct Case {
        const char* name;
        Account account;
        MessageBoxType type;
        std::string text;
    };
    const std::string notEnough = Text("NotEnoughKey") + "\n";
    const std::string noNext = Text("chapterend_notnextchaptermessage");
    // After branch 12 comes 21, so a record of 12 means unlocking and a record of 21 or 22 means
    // replaying. A fork entry overrides this by its last digit: 2 and 13 replay although the
    // record is only 12, while 10, 1 and 7 unlock. At record 10 the voiced price of 6 is met
    // exactly by 5 + 1 keys; with 4 + 1 the shop is offered instead.
    const std::vector<Case> cases{
        {"above the record: a voiced branch asks for the mode",
         {},
         MessageBoxType::ThreeButton,
         Text("BranchPanel_UnlockBranchModeChoose")},
        {"above the record, no voice: the plain price",
         {.voiced = false},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapter", 3, 6)},
        {"at the record: already unlocked, replayed",
         {.unlock = 21, .voiced = false},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_ReplayChapter", 1, 6)},
        {"below the record: replayed, a voiced branch asks",
         {.unlock = 22},
         MessageBoxType::ThreeButton,
         Text("BranchPanel_ReplayBranchModeChoose")},
        {"up to record 10 voice without asking, even for a branch without it; keys equal to the price",
         {.unlock = 10, .voiced = false},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 6, 6)},
        {"one key fewer: the shop first",
         {.unlock = 10, .keys = 4},
         MessageBoxType::ThreeButton,
         notEnough + Priced("ChapterChoosePanel_UnlockChapterWithVoice", 6, 5)},
        {"fork digit 0: unlocked",
         {.voiced = false, .forks = {{21, {10}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapter", 3, 6)},
        {"fork digit 1: unlocked",
         {.voiced = false, .forks = {{21, {1}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapter", 3, 6)},
        {"fork digit 2: replayed above the record",
         {.voiced = false, .forks = {{21, {2}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_ReplayChapter", 1, 6)},
        {"fork digit 3: replayed",
         {.voiced = false, .forks = {{21, {13}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_ReplayChapter", 1, 6)},
        {"fork digit 7: unlocked",
         {.voiced = false, .forks = {{21, {7}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapter", 3, 6)},
        {"unlimited replay: no price, whatever the keys",
         {.unlock = 104, .keys = 0, .freeKey = 0, .unlimited = {2}},
         MessageBoxType::OKCancel,
         Text("ReplayNextBranchWithUnlimitEnabled")},
        {"unlimited replay of a fork to unlock",
         {.unlock = 104, .keys = 0, .freeKey = 0, .forks = {{21, {1}}}, .unlimited = {2}},
         MessageBoxType::OKCancel,
         Text("UnlockNextBranchWithUnlimitEnabled")},
        {"no replay price: said, then the title",
         {.unlock = 21, .replayPriced = false},
         MessageBoxType::OK,
         noNext},
        {"no next branch and no record: no unlock price, said",
         {.unlock = std::nullopt, .finished = 21},
         MessageBoxType::OK,
         noNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand(c.account);
        ASSERT_TRUE(panel->IsOpen());
        panel->NextChapter_Button->Press();
        EXPECT_EQ(Shown(), c.text);
        EXPECT_EQ(box->currentMessageType, c.type);
        // The flag stays set for as long as the dialog is open and is what makes a further press
        // do nothing.
        EXPECT_TRUE(panel->clicked);
        EXPECT_FALSE(BoxShown());
        if (c.type == MessageBoxType::OK) {
            // Cleared here so that a return to the title logged by an earlier case cannot satisfy
            // the check below.
            engine::Log::clear();
            box->MiddleButton_OnClick();
            EXPECT_FALSE(panel->clicked);
            EXPECT_TRUE(logged("gameplay: back to the title"));
        }
    }
}

// The unlimited box takes a voiced branch with voice; the voice choice's middle button the price
// without voice; every cancel returns the box, and a press while a dialog is up is ignored.
TEST_F(ChapterEndPanelTest, CancelReturnsTheBoxAndASecondPressIsIgnored) {
    Stand({});
    panel->NextChapter_Button->Press();
    ASSERT_EQ(Shown(), Text("BranchPanel_UnlockBranchModeChoose"));
    // Dismissing closes the dialog without choosing a button, so the panel still counts the first
    // press as being handled.
    box->Dismiss();
    panel->NextChapterButton_OnClick();
    EXPECT_FALSE(box->IsOpen()) << "the second press while the first is handled";

    // Returning the box by hand releases that guard; without it the next press would be ignored as
    // well.
    panel->ReturnChapterEndBox();
    panel->NextChapter_Button->Press();
    box->LeftButton_OnClick();  // cancel the mode
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(panel->clicked);

    panel->NextChapter_Button->Press();
    // This choice opens a second dialog in the same box, now with the price of 3, so cancelling
    // has to work from either step.
    box->MiddleButton_OnClick();  // without voice
    EXPECT_EQ(Shown(), Priced("ChapterChoosePanel_UnlockChapterWithoutVoice", 3, 6));
    EXPECT_EQ(box->currentMessageType, MessageBoxType::OKCancel);
    box->LeftButton_OnClick();  // cancel the price
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(panel->clicked);

    // Short of keys: the shop comes back to this panel.
    Stand({.keys = 0, .freeKey = 0});
    panel->NextChapter_Button->Press();
    box->RightButton_OnClick();  // with voice
    ASSERT_EQ(Shown(),
              Text("NotEnoughKey") + "\n" + Priced("ChapterChoosePanel_UnlockChapterWithVoice", 6, 0, false));
    // The shop replaces the dialog, so the host's message-box flag must be down and this panel
    // must be recorded as the one to go back to.
    box->RightButton_OnClick();  // the shop
    EXPECT_FALSE(host->messageBox_onShow);
    EXPECT_EQ(host->previousUI_Panel.get(), panel);
}

TEST_F(ChapterEndPanelTest, TheTextsNameTheNextChapterOrTheStorysEnd) {
    struct Case {
        const char* name;
        int finished;
        bool storyEnds;
        std::string label, fixed, title, event;
    };
    // The chapter is the branch number without its last digit: 12 gives chapter 1 and 121 gives
    // chapter 12. The clear event names that chapter and the title the one after it, so 12 yields
    // S1C1Clear and Title_S1C2. At the story's end the button label changes and the fixed text is
    // empty.
    const std::vector<Case> cases{
        {"chapter 1", 12, false, "ChapterEndPanel_NextChapterButtonText", Text("ChapterEndPanel_FixedText"),
         "Title_S1C2", "S1C1Clear"},
        {"the story's last branch", 21, true, "S1_End_ReturnButtonText", "", "Title_S1C3", "S1C2Clear"},
        {"chapter 12", 121, false, "ChapterEndPanel_NextChapterButtonText", Text("ChapterEndPanel_FixedText"),
         "Title_S1C13", "S1C12Clear"},
    };
    auto* story = GamePlay_StorySceneHandler::Share();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the last event read below was sent for this branch.
        analytics->events.clear();
        engine::Log::clear();
        story->isLastBranchOfStory = c.storyEnds;
        Stand({.finished = c.finished});
        Common_Valuable::choose_chapter_id = c.finished / 10;
        // Stand() has already opened the panel, but the chosen chapter is set only after that, so
        // the texts are built again here.
        panel->Show();
        EXPECT_EQ(LabelKey(), c.label);
        EXPECT_EQ(panel->fixedText->text, c.fixed);
        EXPECT_EQ(panel->nextTitleText->text, Text(c.title));
        if (c.finished == 121) {
            EXPECT_TRUE(logged("Missing key text \"Title_S1C13\"")) << "the key asked for";
        }
        EXPECT_EQ(analytics->eventNames().back(), c.event);
        EXPECT_EQ(panel->anim->GetCurrentAnimatorStateInfo().name, "ChapterNew");
        EXPECT_FALSE(panel->clicked);
    }
    // The handler is shared, so the flag is put back rather than left as the last case set it.
    story->isLastBranchOfStory = false;
}

}  // namespace
