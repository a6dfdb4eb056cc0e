// The chapter list and the branch chart on the shipped title scene against the real server: the
// list's states, the first tap highlighting and the second opening, free and paid starts with and
// without voice, the not-enough box, the tip, the "here" box, and a confirmed unlock sent again
// after a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sstream>

#include "autoplay/PhoneLaunch.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "foundation/PlayerData.h"
#include "gameplay/BranchPriceText.h"
#include "gameplay/PendingBranchStart.h"
#include "net/runner/ConnectionManager.h"
#include "progression/BranchObject.h"
#include "progression/BranchUnlockTipBox.h"
#include "progression/BranchesPanel.h"
#include "progression/ChapterChoose_UI.h"
#include "tests/support/ChartFixture.h"
#include "tests/support/OutsideStandIn.h"

namespace {

#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

constexpr const char* kBranch11 = "Canvas/BranchesPanel/Groups/Group1/Branch11";
constexpr const char* kBranch12 = "Canvas/BranchesPanel/Groups/Group1/Branch12";

class BranchChart : public scenario::ChartFixture {
protected:
    // The title's requests up to its last, the story record (918) before "Main" loads; what the
    // gameplay scene asks in its first frame is its own.
    std::vector<int> answeredUntilMain(std::size_t before) {
        EXPECT_TRUE(waitFor([this] { return inScene("Main"); }));
        std::vector<int> sent = sentFrom(before);
        if (auto last = std::find(sent.begin(), sent.end(), 918); last != sent.end())
            sent.erase(last + 1, sent.end());
        // The free-key record is a read the menu may ask again while a slow reply is out: once is enough.
        sent.erase(std::unique(sent.begin(), sent.end(), [](int a, int b) { return a == 1609 && b == 1609; }),
                   sent.end());
        return sent;
    }

    // The launch driver's phone on this fixture, stopped as soon as the gameplay scene begins.
    PhoneLaunchOptions phoneUpToTheGameplay() {
        PhoneLaunchOptions phone;
        phone.stepFrame = [this] {
            harness.stepFrames(1);
            if (runner && runner->busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        phone.playChapter = [] {
            return Autoplay::Result{Autoplay::Stop::StepLimit, 0, "stopped by the test"};
        };
        return phone;
    }
};

TEST_F(BranchChart, ANewAccountsListThenElevenStartsFreeAfterTheVoiceQuestion) {
    atTheMenu();
    tap("Canvas/MainTitle_Panel/StartGameButton");
    WAIT_FOR(title->currentUI.get() == chapters() && chapters()->IsOpen() && !runner->busy());
    const auto& cells = chapters()->ChapterChooseObjects;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FALSE(cells[0]->chapter_lock);
    EXPECT_TRUE(cells[0]->Clear_Image->gameObject()->activeSelf());
    EXPECT_FALSE(cells[1]->chapter_lock);
    EXPECT_FALSE(cells[1]->Clear_Image->gameObject()->activeSelf());
    EXPECT_TRUE(cells[2]->chapter_lock);

    tap(kCell1);
    EXPECT_EQ(Common_Valuable::currentChapterHighlight, 1);
    EXPECT_FALSE(chartOpen()) << "the first tap only highlights";
    EXPECT_EQ(chapters()->titleNameText->text, text("Title_S1C1"));
    tap(kCell1);
    WAIT_FOR(chartOpen() && !runner->busy());
    EXPECT_EQ(chart()->chapterTitleText->text, text("Chapter1") + " : " + text("Title_S1C1"));

    const std::size_t before = sentCount();
    tap(kBranch11);
    ASSERT_EQ(boxText(), text("BranchPanel_ReplayBranchModeChoose"));
    shownBox()->RightButton_OnClick();
    EXPECT_EQ(answeredUntilMain(before), (std::vector<int>{3001, 918})) << "a free replay asks no price";
    EXPECT_EQ(Common_Valuable::choose_branch_id, 11);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
}

TEST_F(BranchChart, TheUncalledFreeUnlockStartsTheBranchWithoutAPrice) {
    atTheMenu();
    tap("Canvas/MainTitle_Panel/StartGameButton");
    WAIT_FOR(title->currentUI.get() == chapters() && chapters()->IsOpen() && !runner->busy());
    tap(kCell1);
    tap(kCell1);
    WAIT_FOR(chartOpen() && !runner->busy());
    auto* branch = engine::GameObject::Find(kBranch11)->GetComponent<BranchObject>();
    ASSERT_NE(branch, nullptr);
    const std::size_t before = sentCount();
    branch->UnlockHandle_NoKeyRequired();
    EXPECT_EQ(answeredUntilMain(before), (std::vector<int>{3001, 918}));
    EXPECT_EQ(Common_Valuable::choose_branch_id, 11);
}

// After 11, branch 12 (2 keys) is unlocked at forced voice: 4 of the account's 3 keys and free key.
TEST_F(BranchChart, TwelveAtForcedVoiceTakesEveryKeyAndAKeyShortSendsNothing) {
    atTheMenu({11});
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }),
              std::optional<bool>(true));
    openChapterOne();
    EXPECT_FALSE(chart()->hereIcon->activeSelf());

    // A key short first: the shop / card draw / cancel box, and no request.
    account->Key_Total = 2;
    tap(kBranch12);
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->currentMessageType, MessageBoxType::ThreeButton);
    EXPECT_EQ(boxText().rfind(text("NotEnoughKey") + "\n", 0), 0u) << boxText();
    EXPECT_EQ(label(shownBox()->Right_Button.get()), text("Shop"));
    EXPECT_EQ(label(shownBox()->Middle_Button.get()), text("Roulette_Name_Text"));
    const std::size_t shortAt = sentCount();
    shownBox()->LeftButton_OnClick();
    harness.stepFrames(3);
    EXPECT_EQ(sentFrom(shortAt), std::vector<int>{});

    account->Key_Total = 3;
    tap(kBranch12);
    ASSERT_EQ(shownBox()->currentMessageType, MessageBoxType::OKCancel);
    EXPECT_NE(boxText().find("4"), std::string::npos) << boxText();
    const std::size_t before = sentCount();
    shownBox()->RightButton_OnClick();
    EXPECT_EQ(answeredUntilMain(before), (std::vector<int>{901, 707, 1609, 3001, 918}));
    EXPECT_EQ(Common_Valuable::choose_branch_id, 12);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    EXPECT_EQ(Common_Valuable::currentBranchData.startSceneNo, std::vector<int>{2});
    EXPECT_EQ(Common_Valuable::currentBranchData.startChatPartNo, std::vector<int>{20});
    EXPECT_EQ(account->Get_Key_Total(), 0);
    EXPECT_EQ(account->GoldFreeKey(), 0) << "read back from the server";
    EXPECT_EQ(scalar("SELECT unlock_branch FROM story_records WHERE player_id = " + me()), 12);
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 901 AND player_id = " + me()), 2)
        << "one row for the free key, one for the keys";
    WAIT_FOR(!PendingBranchStart::Load());  // cleared once the branch has started
}

TEST_F(BranchChart, ALockedBranchAheadTipsTheSecondTipReplacesTheFirstAndHereAsksReplayOrContinue) {
    atTheMenu();
    Game::current = Game();
    auto& state = Common_Valuable::ply_cur_GPState();
    state.ply_id = Common_Valuable::player().player_id;
    state.isplaying = true;
    state.current_branch_no = 11;
    state.current_chapter_no = 1;
    ASSERT_TRUE(Save_Load::Save());
    openChapterOne();
    EXPECT_TRUE(chart()->hereIcon->activeSelf());

    // With 11 not cleared, 12 is two steps ahead of the record.
    BranchUnlockTipBox* tip = chart()->unlockTipBox.get();
    tap(kBranch12);
    ASSERT_TRUE(tip->Shown());
    EXPECT_EQ(tip->tipText->text,
              text("BranchUnlockConditionTitle_Text") + "\n" + text("BranchWarning_CompletePrevious_Text"));
    harness.step(4);
    tap(kBranch12);
    harness.step(4);
    EXPECT_TRUE(tip->Shown()) << "the second tip starts the 5 s again";
    harness.step(1.5f);
    EXPECT_FALSE(tip->Shown());

    tap(kBranch11);
    ASSERT_EQ(boxText(), text("ReplayGame"));
    EXPECT_EQ(label(shownBox()->Right_Button.get()), text("MessageBox_Replay_Text"));
    EXPECT_EQ(label(shownBox()->Middle_Button.get()), text("MessageBox_Continue_Text"));
    EXPECT_EQ(label(shownBox()->Left_Button.get()), text("MessageBox_Cancel_Text"));
    const std::size_t before = sentCount();
    shownBox()->MiddleButton_OnClick();
    EXPECT_EQ(answeredUntilMain(before), (std::vector<int>{3002, 918}));
}

// The game stopped after the server took the unlock: the next login sends it again with its token,
// is answered with the first reply, and starts the branch; the keys are taken once.
TEST_F(BranchChart, AnUnlockTakenBeforeAStopIsSentAgainAfterTheLoginAndChargedOnce) {
    returningDevice();
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_PlayerFinishChapter(1, 11)}; }),
              std::optional<bool>(true));
    PendingBranchStart pending;
    pending.branch = 12;
    pending.voice = true;
    pending.request = 901;
    pending.token = runner->NewToken();
    pending.player_id = Common_Valuable::player().player_id;
    pending.savedAt = Common_Valuable::GetTimeStamp();
    ASSERT_TRUE(pending.Save());
    ASSERT_EQ(run([&] {
                  auto unlock = runner->_ConnectServer_UnlocknewChapter(1, 12, true);
                  unlock->setToken(pending.token);
                  return StepList{unlock};
              }),
              std::optional<bool>(true));
    ASSERT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 901 AND player_id = " + me()), 2);

    openTitle();
    const std::size_t before = sentCount();
    tap("Canvas/LoginButton");
    WAIT_FOR(inScene("Main"));
    const auto sent = sentFrom(before);
    EXPECT_NE(std::find(sent.begin(), sent.end(), 901), sent.end());
    EXPECT_EQ(Common_Valuable::choose_branch_id, 12);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 901 AND player_id = " + me()), 2)
        << "no second charge";
}

// Neither a record too old for the server's stored reply nor one another account kept (a switched
// or moved account) is sent: the logged-in account would pay for it.
TEST_F(BranchChart, AKeptUnlockTooOldOrOfAnotherAccountIsDroppedUnsent) {
    struct Case {
        const char* name;
        double age;
        int otherPlayer;
    };
    for (const Case& c : {Case{"older than a day", PendingBranchStart::kKeepSeconds + 1, 0},
                          Case{"another account's", 0, 1}}) {
        SCOPED_TRACE(c.name);
        returningDevice();
        PendingBranchStart pending;
        pending.branch = 12;
        pending.request = 901;
        pending.token = "old";
        pending.player_id = Common_Valuable::player().player_id + c.otherPlayer;
        pending.savedAt = Common_Valuable::GetTimeStamp() - c.age;
        ASSERT_TRUE(pending.Save());
        Common_Valuable::logined = false;
        openTitle();
        const std::size_t before = sentCount();
        tap("Canvas/LoginButton");
        WAIT_FOR(menuShown() && !runner->busy());
        const auto sent = sentFrom(before);
        EXPECT_EQ(std::find(sent.begin(), sent.end(), 901), sent.end());
        EXPECT_FALSE(PendingBranchStart::Load());
    }
}

// The launch driver: after the menu, Start game, the cell twice, the branch, the voice box; then
// the gameplay scene.
TEST_F(BranchChart, TheLaunchDriverTakesTheNextBranchOnTheChart) {
    returningDevice();
    std::ostringstream transcript;
    PhoneLaunchOptions phone = phoneUpToTheGameplay();
    phone.voice = false;
    bool started = false;
    const TitleAutoplay::Result result = LaunchAsPhone(phone, transcript, started);
    const std::string out = transcript.str();
    EXPECT_EQ(result.stop, TitleAutoplay::Stop::Chapter) << result.why << "\n" << out;
    std::size_t at = 0;
    for (const char* mark :
         {"[menu] player ", "[tap] Start game", "[chapters] 0 open cleared, 1 open, 2 locked",
          "[tap] chapter 1", "[tap] chapter 1", "[chart] ", "11 open", "[tap] branch 11",
          "[tap] without voice", "[request] 3001 success", "[scene] Main"}) {
        const auto found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << out;
        at = found;
    }
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().voiceMode);
}

}  // namespace

namespace {

// The list's cells from the story record and the key table's order.
TEST_F(BranchChart, TheCellsFollowTheNextBranchOfTheKeyTable) {
    atTheMenu();
    struct Case {
        int cleared;
        std::vector<bool> locked, marked;
    };
    // The demo's story ends at 21 (every cell open and cleared); 12 leads to 13 in this table; 5 is
    // not in it and leads to nothing.
    for (const Case& c : {Case{21, {false, false, false}, {true, true, true}},
                          Case{12, {false, false, true}, {true, false, false}},
                          Case{5, {false, true, true}, {false, false, false}}}) {
        SCOPED_TRACE(c.cleared);
        openTitle();
        WAIT_FOR(menuShown() && !runner->busy());
        Common_Valuable::branchUnlockKeyAmount.clear();
        for (int branch : {11, 12, 13, 21}) Common_Valuable::branchUnlockKeyAmount[branch] = 1;
        dbPlayerStoryRecord record;
        record.CurrentChapter_ID = c.cleared;
        record.UnlockChapter_ID = c.cleared;
        account->playercurrentstoryrecord = record;
        chapters()->Open();
        const auto& cells = chapters()->ChapterChooseObjects;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->chapter_lock, c.locked[i]) << i;
            EXPECT_EQ(cells[i]->Clear_Image->gameObject()->activeSelf(), c.marked[i]) << i;
        }
    }
}

TEST_F(BranchChart, AHashInADescriptionBreaksTheLineAndALeadingOneAddsNoBlankLine) {
    atTheMenu();
    struct Case {
        int chapter;
        std::string tagline;
    };
    auto pieces = [](const std::string& key) {
        const std::string d = Common_Valuable::GetTextByKey(key);
        return std::pair{d.substr(0, d.find('#')), d.substr(d.find('#') + 1)};
    };
    const auto [one, two] = pieces("Description_S1C1");
    const std::string chapterTwo = text("Description_S1C2").substr(1);
    const auto [three, four] =
        std::pair{chapterTwo.substr(0, chapterTwo.find('#')), chapterTwo.substr(chapterTwo.find('#') + 1)};
    for (const Case& c : {Case{1, one + "\n" + two}, Case{2, three + "\n" + four}}) {
        chapters()->SetChapterTitles(c.chapter);
        EXPECT_EQ(chapters()->titleTaglineText->text, c.tagline);
        EXPECT_EQ(chapters()->branchButtonText->text, text("BranchPanelOpenButton_Text"));
    }
    chapters()->SetChapterTitles(0);
    EXPECT_EQ(chapters()->branchButtonText->text, text("BranchPanelOpenC0_Text"));
}

// The prologue's cell: OK/Cancel, or replay / continue / cancel while a prologue run is saved.
TEST_F(BranchChart, ThePrologueAsksToStartOrWithARunUnderWayToReplayOrContinue) {
    atTheMenu();
    tap("Canvas/MainTitle_Panel/StartGameButton");
    WAIT_FOR(title->currentUI.get() == chapters() && chapters()->IsOpen() && !runner->busy());
    chapters()->SetChapterTitles(0);
    chapters()->BranchPanelButtonOnClick();
    EXPECT_EQ(shownBox()->currentMessageType, MessageBoxType::OKCancel);
    EXPECT_EQ(boxText(), text("BranchPanelOpenC0_Text"));
    shownBox()->LeftButton_OnClick();

    auto& state = Common_Valuable::ply_cur_GPState();
    state.isplaying = true;
    state.current_branch_no = 0;
    chapters()->BranchPanelButtonOnClick();
    EXPECT_EQ(shownBox()->currentMessageType, MessageBoxType::ThreeButton);
    EXPECT_EQ(boxText(), text("ReplayGame"));
    const std::size_t before = sentCount();
    shownBox()->RightButton_OnClick();
    WAIT_FOR(inScene("Main"));
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3001, 918}));
    EXPECT_EQ(Common_Valuable::choose_branch_id, 0);
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
}

}  // namespace

namespace {

class RichAccount : public BranchChart {
protected:
    RichAccount() {
        editRules = [](nlohmann::json& rules) { rules["new_account"]["keys"] = 10; };
    }
};

// An open branch replayed without voice: its own price text, a replay request without voice, and
// the branch plays with voice off.
TEST_F(RichAccount, TwelveReplayedWithoutVoiceShowsItsPriceAndPlaysWithVoiceOff) {
    atTheMenu({11});
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 12, false)}; }),
              std::optional<bool>(true));
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }),
              std::optional<bool>(true));
    openTitle();
    WAIT_FOR(menuShown() && !runner->busy());
    openChapterOne();
    tap(kBranch12);
    ASSERT_EQ(boxText(), text("BranchPanel_ReplayBranchModeChoose")) << "replay has no forced voice";
    EXPECT_EQ(label(shownBox()->Middle_Button.get()), text("NonVoicePlayConfirmButton_Text"));
    shownBox()->MiddleButton_OnClick();
    const int keys = account->Get_All_Available_Key();
    EXPECT_EQ(boxText(), BranchPriceText::WithNumber("ChapterChoosePanel_ReplayChapterWithoutVoice", 1) +
                             "\n" + BranchPriceText::KeysLine(keys, account->GoldFreeKey() > 0));
    const std::size_t before = sentCount();
    shownBox()->RightButton_OnClick();
    EXPECT_EQ(answeredUntilMain(before), (std::vector<int>{915, 707, 1609, 3001, 918}));
    EXPECT_FALSE(Common_Valuable::ply_cur_GPState().voiceMode);
    EXPECT_EQ(
        scalar("SELECT -sum(free_change + paid_change) FROM ledger WHERE request = 915 AND player_id = " +
               me()),
        1)
        << "the price without voice";
}

}  // namespace

namespace {

// An account with no keys of its own, and a store whose receipts the server can check.
class PoorAccountWithAStore : public BranchChart {
protected:
    PoorAccountWithAStore() {
        editRules = [](nlohmann::json& rules) { rules["new_account"]["keys"] = 0; };
        adjustServer = [](server::Settings& s) { support::UseShippedOutsideKeys(s); };
    }
    support::OutsideStandIn outside;  // the store the shop buys from
};

// The launch driver short of keys on the chart: the box's shop, the smallest pack that covers the
// price, back to the chart, the branch pressed again and paid.
TEST_F(PoorAccountWithAStore, TheLaunchDriverShortOfKeysOnTheChartBuysAPackAndStartsTheBranch) {
    returningDevice();
    ASSERT_EQ(run([&] { return StepList{runner->_ConnectServer_PlayerFinishChapter(1, 11)}; }),
              std::optional<bool>(true));
    std::ostringstream transcript;
    PhoneLaunchOptions phone = phoneUpToTheGameplay();
    bool started = false;
    const TitleAutoplay::Result result = LaunchAsPhone(phone, transcript, started);
    const std::string out = transcript.str();
    ASSERT_EQ(result.stop, TitleAutoplay::Stop::Chapter) << result.why << "\n" << out;
    std::size_t at = 0;
    for (const char* mark : {"[tap] branch 12", "keys short", "[tap] buy ", "[tap] back from the shop",
                             "[tap] branch 12", "[scene] Main"}) {
        const auto found = out.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << out;
        at = found;
    }
    EXPECT_EQ(Common_Valuable::choose_branch_id, 12);
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
    EXPECT_EQ(scalar("SELECT unlock_branch FROM story_records WHERE player_id = " + me()), 12);
}

}  // namespace
