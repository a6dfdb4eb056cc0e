// The next-branch decision after a branch end and its price boxes, on the Main scene of branch 11
// with an account snapshot of the test's choosing (no server: what a box's OK sends is not looked
// at here).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "gameplay/BranchEndTransitionPanel.h"
#include "gameplay/BranchPriceText.h"
#include "tests/support/HostFixture.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// Expected messages are built from the same key lookup as the game's, so a change of wording or
// language does not break the comparisons; a test fails when another key or number is used.
std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }
// The table's wording for the number (its singular for one, where the language has one).
std::string WithNumber(std::string_view key, int number) {
    return Common_Valuable::GetTextByKeyWithNumber(key, number);
}
// A price box's message: the price, then the keys the player has, saying when the free key (left
// out of the asset bars) is among them.
std::string Priced(std::string_view key, int price, int keys, bool freeKey = true) {
    // The number is the total with the free key already counted in: an account with 3 keys and 1
    // free key is described with 4, and the free key's own sentence follows it.
    std::string have = WithNumber("chapterend_unlockbyusingkey_message_part2", keys);
    if (freeKey) have += " " + Text("chapterend_unlockbyusingkey_message_freekey");
    return WithNumber(key, price) + "\n" + have;
}

// Runs the decision on a real host, account object and message box. A test sets up the account
// with Stand, calls the host, then reads the box through Shown or presses its buttons, so the
// follow-up boxes are checked as well as the first.
class NextBranchTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        account = engine::GameObject::Create("Account")->AddComponent<PlayerData>();
        // The account has to be the shared one. If Share gave another object, the figures that
        // Stand writes to this one would not reach the decision.
        ASSERT_EQ(PlayerData::Share(), account);
        Common_Valuable::player().player_id = 7;
        box = MessageBox::Share();
        ASSERT_NE(box, nullptr);
    }

    // The defaults describe a player at branch 11 whose next branch, 12, has not been reached. The
    // 3 keys and 1 free key make 4, which is exactly the voiced price of 2 doubled, so taking one
    // key away tips the default case into the short-of-keys box. A test names just the fields it
    // changes.
    struct Account {
        int unlock = 11, current = 11, keys = 3, freeKey = 1;
        bool voiced = true;  // branch 12 has a voiced version
        std::map<int, std::vector<int>> forks = {};
        int forkIndex = 0;
        std::vector<int> unlimited = {};       // chapters with unlimited replay (with the main story ended)
        std::map<int, int> voicedUnlock = {};  // the key state's voiced unlock figures
    };
    // Overwrites the account figures, price tables, fork states and unlimited list in one go. They
    // are mostly static and outlive a case, so a value left unset here would leak from one row of
    // the table into the next.
    void Stand(const Account& a) {
        account->Key_Total = a.keys;
        account->goldFreeKey = a.freeKey;
        dbPlayerStoryRecord record;
        record.CurrentChapter_ID = a.current;
        record.UnlockChapter_ID = a.unlock;
        account->playercurrentstoryrecord = record;
        // Branch 12 costs 2 keys to unlock and 1 to replay. The two prices differ so that the
        // number in the message tells which of the two was charged.
        Common_Valuable::branchUnlockKeyAmount = {{0, 0}, {11, 0}, {12, 2}};
        Common_Valuable::branchReplayKeyAmount = {{0, 0}, {11, 1}, {12, 1}};
        Common_Valuable::branchVoicedUnlockKeyAmount = a.voicedUnlock;
        for (auto& data : Common_Valuable::branchData)
            if (data.branchID == 12) data.hasVoice = a.voiced;
        Common_Valuable::branchDivergence = a.forks;
        Common_Valuable::forkIndex = a.forkIndex;
        Common_Valuable::unlimitReplayChapterList = a.unlimited;
        Common_Valuable::choose_branch_id = 11;
        // A box left open by the former case would still hold its old text, and Shown would then
        // report it for the new one.
        if (box->IsOpen()) box->Dismiss();
    }
    // An empty text stands for a closed box, so one comparison covers both whether a box opened
    // and what it says.
    std::string Shown() const { return box->IsOpen() ? box->MessageBox_Message->text : std::string(); }

    PlayerData* account = nullptr;
    MessageBox* box = nullptr;
};

// Each row gives an account and the box that must answer it. The rows vary one condition at a
// time: the number of keys, the voice, the story record, the fork state, the unlimited list and
// the voiced unlock figure.
TEST_F(NextBranchTest, TheNextBranchIsUnlockedOrReplayedAtItsPrice) {
    struct Case {
        const char* name;
        Account account;
        MessageBoxType type;
        std::string text;
    };
    const std::string notEnough = Text("NotEnoughKey") + "\n";
    // Expected numbers follow from the defaults in Account. With 2 keys and the free one the
    // player has 3 against a price of 4, so the three-button box opens with the shortage line
    // first. With the voiced figure 2, 1 key and the free one are enough, but a fork at 11 brings
    // the price back to 4 and the same 2 keys fall short. Fork values 10, 11 and 12 are the states
    // 0, 1 and 2 of the row names.
    const std::vector<Case> cases{
        {"keys equal to twice the price: the voiced unlock",
         {},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 4)},
        {"one key fewer",
         {.keys = 2},
         MessageBoxType::ThreeButton,
         notEnough + Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 3)},
        {"without the free key the keys are the asset bar's, said plainly",
         {.keys = 4, .freeKey = 0},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 4, false)},
        {"up to record 13 even a branch without voice is unlocked with voice",
         {.voiced = false},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 4)},
        {"record 14: a voiced fork asks for the mode",
         {.unlock = 14, .current = 14, .forks = {{12, {11}}}},
         MessageBoxType::ThreeButton,
         Text("BranchPanel_UnlockBranchModeChoose")},
        {"record 14: a fork without voice has the plain price",
         {.unlock = 14, .current = 14, .voiced = false, .forks = {{12, {11}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapter", 2, 4)},
        {"fork state 0 is unlocked",
         {.forks = {{12, {10}}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 4)},
        {"a fork at state 2 is replayed",
         {.forks = {{12, {12}}}},
         MessageBoxType::ThreeButton,
         Text("BranchPanel_ReplayBranchModeChoose")},
        {"no fork, at or below the record: replayed",
         {.unlock = 12, .voiced = false},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_ReplayChapter", 1, 4)},
        {"unlimited replay: no price, whatever the keys",
         {.unlock = 104, .current = 104, .keys = 0, .freeKey = 0, .unlimited = {1}},
         MessageBoxType::OKCancel,
         Text("ReplayNextBranchWithUnlimitEnabled")},
        {"unlocked without voice already: the server's figure, the voice difference",
         {.keys = 1, .voicedUnlock = {{12, 2}}},
         MessageBoxType::OKCancel,
         Priced("ChapterChoosePanel_UnlockChapterWithVoice", 2, 2)},
        {"an unlockable fork is paid as a first unlock, whatever the figure",
         {.keys = 1, .forks = {{12, {11}}}, .voicedUnlock = {{12, 2}}},
         MessageBoxType::ThreeButton,
         notEnough + Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 2)},
        {"a fork index the branch does not have: the way to the branch chart",
         {.forks = {{12, {11}}}, .forkIndex = 2},
         MessageBoxType::OK,
         Text("chapterend_notnextchaptermessage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand(c.account);
        host->LoadNextBranch();
        // The next branch is set to 12 in each row, even where the fork index lies outside the
        // branch's list and the box merely points to the chart.
        EXPECT_EQ(host->nextBranchID, 12);
        EXPECT_EQ(Shown(), c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(box->currentMessageType, c.type);
        }
    }
}

// The server's voiced unlock figure serves only a voiced unlock that pays for no fork; a branch
// without a figure doubles its price.
TEST(BranchPriceKeys, TheVoicedFigureServesOnlyAVoicedUnlockThatPaysForNoFork) {
    // This test has no fixture, so the table is filled by hand. Branch 12 gets a figure and branch
    // 21 gets none, which lets the last row below show the doubling.
    Common_Valuable::branchVoicedUnlockKeyAmount = {{12, 2}};
    struct Case {
        int branch;
        bool unlock, voice, fork;
        int keys;
    };
    // The base price is 4 throughout. The figure 2 replaces it in the first row alone; a fork, a
    // replay or a branch without a figure gives 4 doubled, 8, and an unlock without voice stays at
    // 4.
    for (const Case& c : std::vector<Case>{{12, true, true, false, 2},
                                           {12, true, true, true, 8},
                                           {12, false, true, false, 8},
                                           {12, true, false, false, 4},
                                           {21, true, true, false, 8}})
        EXPECT_EQ(BranchPriceText::Keys(c.branch, 4, c.unlock, c.voice, c.fork), c.keys)
            << c.branch << " unlock " << c.unlock << " voice " << c.voice << " fork " << c.fork;
    // The table is static, so the figure would otherwise still be there for tests that run later
    // in the same process.
    Common_Valuable::branchVoicedUnlockKeyAmount.clear();
}

TEST_F(NextBranchTest, WithoutANextBranchTheBoxLeadsToTheBranchChart) {
    Stand({});
    // This must come after Stand, which puts the chosen branch back to 11.
    Common_Valuable::choose_branch_id = 12;
    host->LoadNextBranch();
    EXPECT_EQ(Shown(), Text("chapterend_notnextchaptermessage"));
    EXPECT_EQ(box->currentMessageType, MessageBoxType::OK);
    box->EndShow();
    EXPECT_TRUE(logged("gameplay: back to the title (branch chart)"));
}

// Walks the whole chain of boxes: mode choice, price, and the question that a cancel at either
// step falls back to. The left button cancels in both boxes and the right one goes forward.
TEST_F(NextBranchTest, CancelAsksAgainAndOkSelectsTheBranchRaisesItsForkAndKeepsTheVoice) {
    Stand({.unlock = 14, .current = 14, .forks = {{12, {11}}}});
    host->LoadNextBranch();
    ASSERT_EQ(Shown(), Text("BranchPanel_UnlockBranchModeChoose"));
    box->LeftButton_OnClick();  // cancel
    EXPECT_EQ(Shown(), Text("BranchNextMessageBox_Text"));
    box->RightButton_OnClick();  // OK: LoadNextBranch again
    ASSERT_EQ(Shown(), Text("BranchPanel_UnlockBranchModeChoose"));
    box->RightButton_OnClick();  // with voice
    ASSERT_EQ(Shown(), Priced("ChapterChoosePanel_UnlockChapterWithVoice", 4, 4));
    box->LeftButton_OnClick();  // cancel the price
    EXPECT_EQ(Shown(), Text("BranchNextMessageBox_Text"));

    // Three presses repeat the way forward from the question: OK, with voice, pay. Nothing about
    // the selected branch is checked until the last of them.
    box->RightButton_OnClick();
    box->RightButton_OnClick();
    box->RightButton_OnClick();  // pay
    EXPECT_EQ(Common_Valuable::choose_branch_id, 12);
    EXPECT_EQ(Common_Valuable::choose_chapter_id, 1);
    EXPECT_EQ(Common_Valuable::branchDivergence[12], std::vector<int>{12}) << "unlockable becomes unlocked";
    EXPECT_EQ(state().divergenceUpdateKey, "12;12");
    EXPECT_TRUE(state().voiceMode);
}

// Too few keys: the shop and the draw return to the transition panel, which asks again when opened.
TEST_F(NextBranchTest, TheShortOfKeysBoxSendsToTheShopAndTheTransitionPanelAsksAgain) {
    // No key at all against a price of 4, so the box is the three-button one whose right button
    // leads to the shop.
    Stand({.keys = 0, .freeKey = 0});
    host->LoadNextBranch();
    ASSERT_EQ(box->currentMessageType, MessageBoxType::ThreeButton);
    ASSERT_TRUE(host->messageBox_onShow);
    box->RightButton_OnClick();  // the shop
    EXPECT_FALSE(host->messageBox_onShow);
    EXPECT_EQ(host->previousUI_Panel.get(), host->BranchEndTransitionPanel());

    auto* transition = dynamic_cast<BranchEndTransitionPanel*>(host->BranchEndTransitionPanel());
    ASSERT_NE(transition, nullptr);
    // Clears whatever box the shop press left, so the text read below can come only from the
    // transition panel's Show.
    if (box->IsOpen()) box->Dismiss();
    transition->directPopup = true;
    transition->Show();
    EXPECT_EQ(Shown(), Text("BranchNextMessageBox_Text"));
}

// The first clear of branch 14 plays ending video 1 before the story-state check, once; the first end
// of branch 13 offers the review over the next-branch question, once.
TEST_F(NextBranchTest, ChapterOnesVideoAndTheReviewPromptComeOnce) {
    Stand({});
    auto* video = dynamic_cast<VideoPlayer_Texture*>(host->VideotexturePanel.get());
    ASSERT_NE(video, nullptr);
    // The counter starts at 1 and the first clear raises it to 2. The second pass of the loop
    // finds 2 already there and opens no video.
    Common_Valuable::player().trailerPlayed = 1;
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first clear" : "again");
        Common_Valuable::choose_branch_id = 14;
        host->CleanChapter_CallBack(true);
        EXPECT_EQ(video->IsOpen(), first);
        // Lets enough game time pass for the video to end; on the second pass it shows that none
        // starts late either.
        step(10.0);
        EXPECT_FALSE(video->IsOpen());
        EXPECT_EQ(Common_Valuable::player().trailerPlayed, 2);
    }

    // The flag is cleared first because the prompt is offered just while it is false; the call
    // below sets it.
    Common_Valuable::player().reviewed = false;
    Common_Valuable::choose_branch_id = 13;
    host->CheckPlayerStoryState_CallBack(true);
    EXPECT_EQ(Shown(), Text("BranchNextMessageBox_Text"));
    EXPECT_TRUE(Common_Valuable::player().reviewed);
}

}  // namespace
