// The title's request wrappers against the real game server: what each sends, in order, what it
// registers for a retry, and which runner it uses.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "foundation/PlayerData.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "progression/BranchesPanel.h"
#include "tests/support/TitleFixture.h"

namespace {

using scenario::TitleFixture;

// Calls the title's request wrappers against a running server and compares the request numbers
// they send, in order. openMenu brings the title to an idle main menu; sentBy then makes one call,
// waits for the runner to finish and returns what was sent meanwhile. Wrappers that share a
// pattern are rows of kRows, run by one test that also runs their retry action. Those that load a
// chapter, chain batches or report to a panel have their own tests, often with a small recording
// panel put into the title. The macro returns from the enclosing function on failure, so it fits
// only void functions.
#define WAIT_FOR(cond) ASSERT_TRUE(waitFor([&] { return static_cast<bool>(cond); })) << #cond

// What the registered retry action sends when it is run after the wrapper: the wrapper's whole
// list again, nothing because the wrapper left the earlier action in place, or a login (3000)
// followed by the request.
enum class Retry { Itself, None, Login };

class TitleWrappers : public TitleFixture {
protected:
    // Branch 12 has a fork, so a divergence update is one the server takes; keys for the key rows.
    TitleWrappers() {
        // Assigned in the constructor because gtest runs that before SetUp, so the hook is in
        // place for whatever the fixture starts there.
        editRules = [](nlohmann::json& rules) {
            // The table sends 803 four times: two rows use it, and each is issued once and then
            // retried. The new account needs enough keys for all of them.
            rules["new_account"]["keys"] = 10;
            for (auto& branch : rules["stories"][0]["branches"])
                if (branch["id"] == 12) branch["forks"] = {10};
        };
    }
    void openMenu() {
        returningDevice();
        Common_Valuable::logined = true;
        openTitle();
        // Waiting for the menu alone is not enough: a start-up request still under way would be
        // counted as part of the first call under test.
        WAIT_FOR(menuShown() && !runner->busy());
    }
    // Runs `call` to its end; the requests it sent.
    std::vector<int> sentBy(const std::function<void()>& call) {
        // Marks the count so far, so the result holds only what came after. With 7 requests sent
        // earlier and a call that sends 803 and 707, the result is {803, 707}; a call that sends
        // nothing gives an empty list. A batch started from a completion is included as long as
        // the runner doesn't go idle before it.
        const std::size_t before = sentCount();
        call();
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return sentFrom(before);
    }
};

// One wrapper and what it is expected to do. Rows whose wrapper takes no completion ignore the
// second argument, so a row may finish with no completion at all. The rows run in order on one
// title and one account, so what an earlier row changed is still there for the later ones.
struct Row {
    const char* name;
    std::function<void(Title_Manager&, Title_Manager::CallBack)> call;
    std::vector<int> sends;
    Retry retry;
    // The box the reply opens on the scene's panel, closed with OK ("" none).
    const char* answerBox = "";
};

// clang-format off
const Row kRows[] = {
    {"Connection_GetPlayerAchievementRecord",
     [](Title_Manager& t, auto done) { t.Connection_GetPlayerAchievementRecord(1, done); },
     {909},
     Retry::Itself},
    {"Connection_GetPlayerSkinRecord",
     [](Title_Manager& t, auto) { t.Connection_GetPlayerSkinRecord(); },
     {1610},
     Retry::Itself},
    {"Connection_GetPlayerSideStoryRecord",
     [](Title_Manager& t, auto) { t.Connection_GetPlayerSideStoryRecord(); },
     {905, 1007, 900},
     Retry::None},
    {"Connection_GetPlayerSideStoryFragmentRecord",
     [](Title_Manager& t, auto done) { t.Connection_GetPlayerSideStoryFragmentRecord(1, done); },
     {3003},
     Retry::Itself},
    {"Connection_CheckPlayerSideStoryUnlockPermission",
     [](Title_Manager& t, auto) { t.Connection_CheckPlayerSideStoryUnlockPermission(1); },
     {922},
     Retry::None,
     "SideStoryUnlockConditionDeny"},
    {"Connection_GetShopitemlist",
     [](Title_Manager& t, auto) { t.Connection_GetShopitemlist(1); },
     {3004},
     Retry::Itself},
    {"Connection_CheckDailyDrawFirstAd",
     [](Title_Manager& t, auto done) { t.Connection_CheckDailyDrawFirstAd(done); },
     {1611},
     Retry::Itself},
    {"Connection_GetPlayerDailyRewardRecords",
     [](Title_Manager& t, auto) { t.Connection_GetPlayerDailyRewardRecords(); },
     {1600},
     Retry::Itself},
    {"Connection_CheckPlayerPayDraw",
     [](Title_Manager& t, auto) { t.Connection_CheckPlayerPayDraw(); },
     {1614},
     Retry::Itself},
    {"ServerGetPlayerDailyAdRewardRecord",
     [](Title_Manager& t, auto done) { t.ServerGetPlayerDailyAdRewardRecord(done); },
     {1607},
     Retry::Itself},
    {"Connect_Login(CallBack)", [](Title_Manager& t, auto done) { t.Connect_Login(done); }, {3000}, Retry::Itself},
    {"Connection_GenTransfercode",
     [](Title_Manager& t, auto done) { t.Connection_GenTransfercode(done); },
     {1500},
     Retry::Itself},
    {"Connect_UpdateServerDivergenceKey",
     [](Title_Manager& t, auto) { t.Connect_UpdateServerDivergenceKey("12;11"); },
     {919},
     Retry::Itself},
    {"Connection_GetPlayerDailyRewardRecords with a completion",
     [](Title_Manager& t, auto done) { t.Connection_GetPlayerDailyRewardRecords(done); },
     {1600},
     Retry::Itself},
    {"Connection_GetAdsKeyDailyRemainsRecord",
     [](Title_Manager& t, auto) { t.Connection_GetAdsKeyDailyRemainsRecord(); },
     {1604},
     Retry::Itself},
    {"Connect_UseKey", [](Title_Manager& t, auto) { t.Connect_UseKey(1); }, {803}, Retry::Itself},
    {"Connection_ReplayChapterWithUseKey",
     [](Title_Manager& t, auto done) { t.Connection_ReplayChapterWithUseKey(done); },
     {803, 707},
     Retry::Itself},
    {"Connection_GetPlayerPayQuestionDiamondRecord",
     [](Title_Manager& t, auto) { t.Connection_GetPlayerPayQuestionDiamondRecord(1, 11); },
     {1003},
     Retry::Itself},
    {"Connection_UpdateAdsCount", [](Title_Manager& t, auto) { t.Connection_UpdateAdsCount(1); }, {1200}, Retry::Itself},
    {"Connection_GetServerFavorability",
     [](Title_Manager& t, auto done) { t.Connection_GetServerFavorability(done); },
     {1001},
     Retry::Itself},
    {"Connection_SetSideStoryEmtryRecord",
     [](Title_Manager& t, auto) { t.Connection_SetSideStoryEmtryRecord(1); },
     {912},
     Retry::Itself},
    {"UnlockStoryByPay", [](Title_Manager& t, auto) { t.UnlockStoryByPay(1, 1); }, {913}, Retry::Itself},
    {"CheckEvtitemvalid", [](Title_Manager& t, auto) { t.CheckEvtitemvalid(1); }, {1404}, Retry::Itself},
    // Last: its retry logs in again, whose completion moves to the main menu a second later.
    {"Connection_GetFreeKeyUsageRecord",
     [](Title_Manager& t, auto done) { t.Connection_GetFreeKeyUsageRecord(done); },
     {1609},
     Retry::Login},
};
// clang-format on

TEST_F(TitleWrappers, EachSendsItsRequestsInOrderAndRegistersItsRetry) {
    openMenu();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row. The completion refers to these locals and a registered retry may
        // hold on to it, so the retry has to run within the same pass of the loop, while they
        // still exist.
        int completions = 0;
        bool lastOutcome = false;
        Title_Manager::CallBack done = [&](bool ok) {
            ++completions;
            lastOutcome = ok;
        };
        bool earlierRetryRan = false;
        // A marker action, planted before the call. A wrapper that registers its own replaces it;
        // one that doesn't leaves it there, and running it later sets the flag and sends nothing.
        runner->SetRetryAction([&] { earlierRetryRan = true; });
        EXPECT_EQ(sentBy([&] { row.call(*title, done); }), row.sends);
        // An empty name has the terminating zero as its first character, so this is false for rows
        // without a box. An expected box is closed here because the next check wants none showing,
        // whatever the row.
        if (*row.answerBox) {
            EXPECT_EQ(boxText(), text(row.answerBox));
            if (MessageBox* box = shownBox()) box->MiddleButton_OnClick();
        }
        EXPECT_EQ(shownBox(), nullptr) << boxText();
        ASSERT_TRUE(runner->retryAction());
        // A copy: the re-issue registers its own action in place of the running one.
        const auto retry = runner->retryAction();
        const auto again = sentBy(retry);
        switch (row.retry) {
            case Retry::Itself: EXPECT_EQ(again, row.sends); break;
            case Retry::None:
                EXPECT_TRUE(earlierRetryRan) << "the earlier action stays registered";
                EXPECT_TRUE(again.empty());
                break;
            case Retry::Login: EXPECT_EQ(again, (std::vector<int>{3000, 1609})); break;
        }
        // Counts the first run and the retry together. Zero is accepted, for the rows that pass no
        // completion on; otherwise the latest outcome must be true.
        if (completions > 0) {
            EXPECT_TRUE(lastOutcome);
        }
    }
}

TEST_F(TitleWrappers, TheMainStoryCheckBeforeTheStorysEndIsRefusedWithItsBoxAndNoCompletion) {
    openMenu();
    int completions = 0;
    // A refusal by the server is told by the box alone. A caller waiting for its completion gets
    // none, unlike with a stopped server, where the completion receives false.
    EXPECT_EQ(sentBy([&] { title->Connection_CheckMainEnded([&](bool) { ++completions; }); }),
              std::vector<int>{1800});
    EXPECT_NE(shownBox(), nullptr) << "the server's refusal is told";
    EXPECT_EQ(completions, 0);
}

// The branch's state comes with the server's fork table: a table held here that went stale (a fork
// unlocked on a resumed start, counted by the server only) is the server's again when the chapter loads.
TEST_F(TitleWrappers, TheBranchStateReadsTheForkTableThenLoadsTheChapter) {
    openMenu();
    // Puts fork 11 of branch 12 into the server's table first, so that the server and the device
    // can be made to disagree.
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_UpdateBranchDivergenceKey(1, "12;11")}; }),
              std::optional<bool>(true));
    // The stale table: {10} here against {11} on the server. The wrapper must bring back {11};
    // merging the two lists or keeping the local one would fail the comparison.
    Common_Valuable::branchDivergence[12] = {10};
    EXPECT_EQ(sentBy([&] { title->Connection_GetPlayerState_InServer(1, 1); }),
              (std::vector<int>{3001, 918}));
    EXPECT_EQ(Common_Valuable::branchDivergence[12], std::vector<int>{11});
    // The scene is awaited separately, since an idle runner shows only that the requests have
    // ended, not that the chapter has loaded.
    WAIT_FOR(inScene("Main"));
}

TEST_F(TitleWrappers, TheFastStartReadsTheBranchAndTheStoryThenLoadsTheChapter) {
    openMenu();
    // Begins with 3001 like the ordinary start, but goes on with 900 and 1100 in place of 918.
    EXPECT_EQ(sentBy([&] { title->Connection_GetPlayerState_FastStartVersion_InServer(1, 1); }),
              (std::vector<int>{3001, 900, 1100}));
    WAIT_FOR(inScene("Main"));
}

TEST_F(TitleWrappers, TheUncalledFastStartContinueReadsTheGameAndTheStoryThenLoadsTheChapter) {
    openMenu();
    // Differs from the fast start only in its first request, 3002 instead of 3001; the two that
    // follow are the same.
    EXPECT_EQ(sentBy([&] { title->Connection_GetContinueGameState_FastStartVersion_InServer(1, 11); }),
              (std::vector<int>{3002, 900, 1100}));
    WAIT_FOR(inScene("Main"));
}

TEST_F(TitleWrappers, TheUncalledVideoUnlockLoadsTheChosenChapterOnceTheServerAgrees) {
    openMenu();
    // Must be set before the call: 11 is not among the arguments, so the chapter to load has to
    // come from here.
    Common_Valuable::choose_chapter_id = 11;
    // The prologue is open already: the server agrees and the chosen chapter loads.
    const std::size_t before = sentCount();
    title->Connection_Unlocknewchapter_WithAds(1, 0);
    // Waits for the scene and not for an idle runner, so that 3001 and 918, which follow the
    // unlock's 914, are in the count as well.
    WAIT_FOR(inScene("Main"));
    EXPECT_EQ(sentFrom(before), (std::vector<int>{914, 3001, 918}));
}

TEST_F(TitleWrappers, TheAchievementReplyFillsTheTitlesPopUpWhileTheTitleRuns) {
    openMenu();
    struct PopUp : UGUI_Panel_UI_Control, AchieveMessageBox {
        std::vector<std::string> calls;
        void Setup(int type) override { calls.push_back("Setup " + std::to_string(type)); }
        void SetupIcon(int id) override { calls.push_back("SetupIcon " + std::to_string(id)); }
        // Recorded although no call is expected: the comparison below covers the whole list, so
        // showing the box would add an entry and fail the test.
        void MessageBox_Show() override { calls.push_back("Show"); }
    };
    auto* popUp = engine::GameObject::Create("AchieveMessage")->AddComponent<PopUp>();
    // In place before the request goes out, so the reply finds this pop-up on the title. The 2 and
    // the 201 of the request come back as the two setup calls, in that order.
    title->achievemessage = popUp;
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_PlayerGetAchievement(1, 2, 201)}; }),
              std::optional<bool>(true));
    EXPECT_EQ(popUp->calls, (std::vector<std::string>{"Setup 2", "SetupIcon 201"}));
}

TEST_F(TitleWrappers, TheQuietFreeKeyAskShowsNoBoxAndCompletesWithTheRealOutcome) {
    openMenu();
    // Stopped only after openMenu, which needs the server to reach the menu.
    server_->stop();
    std::vector<bool> outcomes;
    // The list of requests is dropped on purpose: this test is about the outcome, a single false,
    // and the absence of a box.
    sentBy([&] { title->Connection_GetFreeKeyUsageRecord([&](bool ok) { outcomes.push_back(ok); }); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(TitleWrappers, AStoppedServerGivesTwoRetriesThenFalseAndOpensNothing) {
    openMenu();
    server_->stop();
    std::vector<bool> outcomes;
    const auto sends = sentBy(
        [&] { title->Connection_GetPlayerAchievementRecord(1, [&](bool ok) { outcomes.push_back(ok); }); });
    // One send and two retries make three. The completion runs once, after the last of them, and
    // not once for each try.
    EXPECT_EQ(sends, (std::vector<int>{909, 909, 909}));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(title->currentUI.get(), title->MainTitle_Panel.get()) << "no panel opened";
}

TEST_F(TitleWrappers, TheSevenDayButtonWithItsRecordLoadedSendsNothingAndCallsNoCallback) {
    openMenu();
    struct SevenDays : UGUI_Panel_UI_Control, SevenDaysPanelOps {
        void WatchedAdCallback(bool) override {}
    };
    auto* panel = engine::GameObject::Create("SevenDays")->AddComponent<SevenDays>();
    // This flag is what the case turns on. In kRows, without this panel, the same wrapper sends
    // 1607; with the record loaded it opens the panel straight away, and the completion passed in
    // is never called.
    panel->recordLoaded = true;
    title->SevenDayAdReward_Panel = panel;
    bool called = false;
    EXPECT_TRUE(
        sentBy([&] { title->ServerGetPlayerDailyAdRewardRecord([&](bool) { called = true; }); }).empty());
    EXPECT_FALSE(called);
    EXPECT_EQ(title->currentUI.get(), panel);
    EXPECT_EQ(title->previousUI_Panel.get(), title->MainTitle_Panel.get());
}

// Panels that record what the completions call on them.
struct DrawPanel : UGUI_Panel_UI_Control, RewardPanelOps {
    // Set by the test before any chain starts, as the methods use it without a null check. The
    // recording panels write to one shared list, so the order of calls across panels can be
    // compared too.
    std::vector<std::string>* calls = nullptr;
    void ResetCount() override { calls->push_back("count"); }
    void ShowRewardVisualEffect() override { calls->push_back("reveal"); }
};
struct SkinPanel : UGUI_Panel_UI_Control, SkinPanelOps {
    std::vector<std::string>* calls = nullptr;
    void UpdateSkinCallback() override { calls->push_back("skins"); }
};
struct ChartPanel : BranchesPanel {
    std::vector<std::string>* calls = nullptr;
    void ConfirmUnlockFromServer() override { calls->push_back("confirmed"); }
};

TEST_F(TitleWrappers, ChainsStartTheirNextBatchFromTheCompletion) {
    openMenu();
    std::vector<std::string> calls;
    auto* draw = engine::GameObject::Create("Draw")->AddComponent<DrawPanel>();
    draw->calls = &calls;
    title->Reward_Panel = draw;
    auto* skins = engine::GameObject::Create("Skins")->AddComponent<SkinPanel>();
    skins->calls = &calls;
    title->ChangeSkin_Panel = skins;
    auto* chart = engine::GameObject::Create("Chart")->AddComponent<ChartPanel>();
    chart->calls = &calls;
    // The chart hangs on the chapter panel rather than on the title itself, so that panel has to
    // exist before the next line.
    ASSERT_NE(title->choose_chapter_panel, nullptr);
    title->choose_chapter_panel->branchesPanel = chart;

    // Both lists are compared in order. For the daily draw, 1602 must come before 1600, and the
    // reveal before the count.
    struct Chain {
        const char* name;
        std::function<void()> start;
        std::vector<int> sends;
        std::vector<std::string> calls;
    };
    const Chain chains[] = {
        {"daily draw",
         [&] { title->Connection_PlayerGetDailyDrawReward(); },
         {1602, 1600},
         {"reveal", "count"}},
        {"ad diamonds",
         [&] { title->Connection_PlayerGetAdsDiamondReward(1); },
         {1603, 1601, 707, 1600},
         {"count"}},
        {"ad key", [&] { title->Connection_PlayerGetAdsKeyReward(); }, {1606, 1605, 707, 1600}, {"count"}},
        // The server records an unlimited replay only once the main story has ended: from the
        // recorded replay on.
        {"unlimited replay",
         [&] { title->UpdateServerunlimitReplayChapterCallback(true); },
         {1802, 1803},
         {"confirmed"}},
        {"skins",
         [&] {
             // The title's own callback is handed in as the completion, so the chain carries on as
             // it would for the change-skin panel and ends with the skins call. The pointer is
             // copied into the lambda because that runs later, when the reply has come.
             title->Connection_CheckPlayerStoryState(
                 1, [t = title](bool ok) { t->CheckPlayerStoryStateFromChangeSkinPanel_Callback(ok); });
         },
         {900, 1100, 918, 1610},
         {"skins"}},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        // The list is shared by the chains, and several of them end in a count; without clearing,
        // one chain's entry would show up in the next one's comparison.
        calls.clear();
        EXPECT_EQ(sentBy(chain.start), chain.sends);
        EXPECT_EQ(calls, chain.calls);
        EXPECT_EQ(shownBox(), nullptr) << boxText();
    }
}

TEST_F(TitleWrappers, TheSideStoryPermissionReachesTheTitlesSideStoryPanel) {
    openMenu();
    struct SideStories : UGUI_Panel_UI_Control, SideStoryPanelOps {
        std::vector<bool> checks;
        void UnlockPermissionPassCheck(bool pass) override { checks.push_back(pass); }
        void StartSideStory() override {}
    };
    auto* panel = engine::GameObject::Create("SideStories")->AddComponent<SideStories>();
    // Put in place before the call, because the reply looks for the panel on the title. In kRows,
    // where it isn't set, the same request is answered with a box.
    title->SideStory_Panel = panel;
    EXPECT_EQ(sentBy([&] { title->Connection_CheckPlayerSideStoryUnlockPermission(1); }),
              std::vector<int>{922});
    // Checks only that one answer arrived, not whether the permission was given.
    EXPECT_EQ(panel->checks.size(), 1u) << "the reply found the title's panel";
}

}  // namespace
