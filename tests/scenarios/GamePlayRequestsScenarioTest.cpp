/*
 * Drives the story scene's host against a test server with a database, and compares the request
 * numbers sent, in order, with what each action owes. Every fixture adds to the one before: login,
 * host and recording panels, then the scene's message box, then scripted video, analytics and
 * notification services with the story interpreter. A test acts, waits until the request runner is
 * idle, and then reads requests, completions, boxes, log and database. The player's state is
 * static and outlives a test, so set-up resets the profile and tear-down restores the switches it
 * changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "engine/Application.h"
#include "engine/media/AudioSource.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/AtomicFile.h"
#include "foundation/Common_Resources.h"
#include "foundation/DrawPanelReplies.h"
#include "foundation/Game.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/Save_Load.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/AndroidLocalNotification.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/PendingRewards.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/ServerLinkFixture.h"

namespace scenario {
namespace {

// What the scene's start asks of its shop panel, whatever the test does.
constexpr std::string_view kPriceRequest = "RequestStoreItemlist";

// Stands in for every progression panel the host reaches, and says what was asked of it.

class RecordingPanel final : public UGUI_Panel_UI_Control,
                             public SideStoryPanelOps,
                             public RewardPanelOps,
                             public AchieveMessageBox,
                             public ShopPanelOps,
                             public DrawPanelReplies {
public:
    // Calls are kept as text with their arguments, such as "Setup 11", and rows compare them
    // literally and in order. Each panel has its own list, and a row joins the four lists in the
    // order of the host's fields, not in the order of time.
    std::vector<std::string> calls;
    void Show() override { calls.push_back("Show"); }
    void UnlockPermissionPassCheck(bool pass) override { calls.push_back(pass ? "pass" : "refuse"); }
    void StartSideStory() override { calls.push_back("StartSideStory"); }
    void ResetCount() override { calls.push_back("ResetCount"); }
    void ShowRewardVisualEffect() override { calls.push_back("ShowRewardVisualEffect"); }
    void Setup(int type) override { calls.push_back("Setup " + std::to_string(type)); }
    void SetupIcon(int id) override { calls.push_back("SetupIcon " + std::to_string(id)); }
    void MessageBox_Show() override { calls.push_back("MessageBox_Show"); }
    void RequestStoreItemlist() override { calls.push_back("RequestStoreItemlist"); }
    // Records nothing, like the continuous draw below, so a row's panel calls do not tell whether
    // the host made this call.
    void SetFirstDraw(bool) override {}
    // The arguments are dropped, so a row does not depend on which reward was drawn.
    void GetRewardFromServer(int, int) override { calls.push_back("GetRewardFromServer"); }
    void CollectRewardsFromContinousDraw(std::string_view) override {}
};

// Owns the host and the list of completions that its callbacks write to. Requests go over a real
// connection, so nothing may be checked before settle() or waitFor() has seen the runner idle.
class GamePlayRequests : public ServerLinkFixture {
protected:
    void SetUp() override { begin(false); }
    void begin(bool sceneBoxes) {
        // The message box is asked for at the very start, before login and host. That is why the
        // variants differ in this argument and not in later steps.
        start(sceneBoxes);
        Common_Valuable::player() = Player{};  // a fresh device: the profile outlives a test
        // Login has to come before the database update and the host, since both need the account's
        // id.
        ASSERT_EQ(run([this] { return login(); }), true);
        // Enough for every paid row.
        auto lease = server_->database().acquire();
        // No kind is named, so each currency row the player has gets 50. Tests therefore compare
        // key totals with one they took earlier, not with a fixed number.
        lease->exec("UPDATE currencies SET free = 50 WHERE player_id = " +
                    std::to_string(account->player_id));
        // Static, so TearDown sets it back for the tests that follow.
        Common_Valuable::inTitleScene = false;
        // Creating the host does not start it; that comes with a stepped frame. The panels, the
        // key text and the completions below have to be in place by then.
        host = engine::GameObject::Create("GamePlay")->AddComponent<GamePlay_Manager>();
        for (auto* field :
             {&host->SideStory_Panel, &host->Reward_Panel, &host->achievemessage, &host->S2_ShopPanel})
            *field = engine::GameObject::Create("Panel")->AddComponent<RecordingPanel>();
        host->Key_Amount_Text = engine::GameObject::Create("Keys")->AddComponent<engine::Text>();
        // The name is copied into the callback, which outlives this function. A failure is written
        // as "CleanChapter failed", so one list shows order and result together.
        auto hook = [this](std::string name) {
            return [this, name](bool ok) { completions.push_back(name + (ok ? "" : " failed")); };
        };
        // Filled by position: the names have to stay in the order in which the structure declares
        // its callbacks.
        host->branchEndCompletions = {hook("CleanChapter"), hook("CheckPlayerStoryState"),
                                      hook("ReplayWithKey"), hook("UnlockKey"),
                                      hook("GetPlayerState_InServer")};
    }
    void TearDown() override {
        Common_Valuable::inTitleScene = true;
        ServerLinkFixture::TearDown();
    }

    RecordingPanel& panel(engine::Ref<UGUI_Panel_UI_Control>& field) {
        // Valid only for the four fields that begin() filled with recording panels. The cast of
        // another panel gives null, which is dereferenced here.
        return *dynamic_cast<RecordingPanel*>(field.get());
    }

    // Runs `call` until every batch it started has ended.
    void settle(const std::function<void()>& call) {
        // A call that sends nothing passes at once, because the runner is then already idle. A
        // timeout fails the test but returns from this helper only.
        call();
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    }

public:
    // The counterpart of the hooks in begin(), for methods that take their completion as an
    // argument. It is public because the rows reach it through a reference to the fixture.
    std::function<void(bool)> caller(std::string name) {
        return [this, name](bool ok) { completions.push_back(name + (ok ? "" : " failed")); };
    }

protected:
    GamePlay_Manager* host = nullptr;
    std::vector<std::string> completions;
};

// Each row calls one method, compares the requests, completions and panel calls with its lists,
// and then runs the registered retry action to see what that would send.
TEST_F(GamePlayRequests, EachMethodSendsItsStepsRegistersItsRetryAndReachesItsCompletion) {
    struct Row {
        const char* name;
        std::function<void(GamePlay_Manager&, GamePlayRequests&)> call;
        // The numbers of all requests up to the idle runner, including those that a completion
        // started.
        std::vector<int> sent;
        // What the last registered retry action sends; kKept: the earlier action stays.
        std::vector<int> retry;
        std::vector<std::string> reached;  // completions, in order
        // The default lets rows that touch no panel leave this out.
        std::vector<std::string> panelCalls = {};
    };
    // Empty on purpose: an empty retry list stands for a method that leaves the earlier retry
    // action registered.
    const std::vector<int> kKept;
    // One account through all rows, in order: branch 12 is unlocked before the side story asks for it.
    const std::vector<Row> rows{
        {"Connect_CleanChapter_V2",
         [](auto& h, auto&) { h.Connect_CleanChapter_V2(1, 11); },
         {902, 1000, 916, 907},  // the next chapter starts knowing no side story: it asks
         {902, 1000, 916},
         {"CleanChapter"}},
        {"Connection_CheckPlayerStoryState",
         [](auto& h, auto&) { h.Connection_CheckPlayerStoryState(1); },
         {900, 1100, 707},
         {900, 1100, 707},
         {"CheckPlayerStoryState"}},
        {"Connection_UnlockNewChapterBranchEnd",
         [](auto& h, auto&) { h.Connection_UnlockNewChapterBranchEnd(1, 12, false); },
         {901, 1609},
         {901, 1609},
         {"ReplayWithKey"}},
        {"Connection_UnlockNewChapterFromPanel",
         [](auto& h, auto&) { h.Connection_UnlockNewChapterFromPanel(1, 12, false); },
         {901, 1609},
         {901, 1609},
         {"UnlockKey"}},
        {"Connection_Unlocknewchapter_WithAds",
         [](auto& h, auto&) { h.Connection_Unlocknewchapter_WithAds(1, 0); },
         {914},
         {914},
         {"UnlockKey"}},
        {"Connection_ReplayChapter",
         [](auto& h, auto& t) { h.Connection_ReplayChapter(1, 11, false, t.caller("replay")); },
         {915, 1609},
         {915, 1609},
         {"replay"}},
        {"Connection_GetPlayerState_InServer",
         [](auto& h, auto&) { h.Connection_GetPlayerState_InServer(1, 1); },
         {3001},
         {3001},
         {"GetPlayerState_InServer"}},
        {"Connection_GetPlayerState_CheckPointContinue",
         [](auto& h, auto&) { h.Connection_GetPlayerState_CheckPointContinue(1, 1); },
         {1003},
         {1003},
         {"GetPlayerState_InServer"}},
        {"Connect_RevivedByDiamond",
         [](auto& h, auto& t) { h.Connect_RevivedByDiamond(t.caller("revived")); },
         {921},
         {921},
         {"revived"}},
        {"Connection_EndingProcess",
         [](auto& h, auto& t) { h.Connection_EndingProcess(1, 1, "3%1_2;4%1", t.caller("ending")); },
         {1201},
         {1201},
         {"ending"}},
        {"Connection_UpdatePlayerQuestionAnsRecord",
         [](auto& h, auto&) { h.Connection_UpdatePlayerQuestionAnsRecord(1, 1, "3%2"); },
         {1201},
         {1201},
         {}},
        {"Connect_Get_PlayerInformation",
         [](auto& h, auto&) { h.Connect_Get_PlayerInformation(); },
         {707},
         {707},
         {}},
        {"Connection_GetPlayerInformationWithAction",
         [](auto& h, auto& t) { h.Connection_GetPlayerInformationWithAction(t.caller("info")); },
         {707},
         kKept,
         {"info"}},
        {"Connection_EnableVoiceInGameScene",
         [](auto& h, auto&) { h.Connection_EnableVoiceInGameScene(); },
         {923},
         kKept,
         {}},
        {"Connect_UseSkipTicket",
         [](auto& h, auto& t) { h.Connect_UseSkipTicket(t.caller("skip")); },
         {1006},
         {1006},
         {"skip"}},
        {"Connect_UseDiamond", [](auto& h, auto&) { h.Connect_UseDiamond(1); }, {802, 707}, {707}, {}},
        {"Connect_UpdateWalletData",
         [](auto& h, auto&) { h.Connect_UpdateWalletData("11;300"); },
         {916},
         {916},
         {}},
        {"Connect_GetWalletData", [](auto& h, auto&) { h.Connect_GetWalletData(); }, {917}, {917}, {}},
        {"Connect_CleanChapter",
         [](auto& h, auto&) { h.Connect_CleanChapter(1, 11); },
         {902},
         {902},
         {"CleanChapter"}},
        {"Connection_PlayerGetAchievement",
         [](auto& h, auto&) { h.Connection_PlayerGetAchievement(1, 11, 1101); },
         {908},
         {908},
         {},
         {"Setup 11", "SetupIcon 1101", "MessageBox_Show"}},
        {"Connection_CheckPlayerSideStoryUnlockPermission",
         [](auto& h, auto&) { h.Connection_CheckPlayerSideStoryUnlockPermission(1); },
         {922},
         kKept,
         {},
         {"pass"}},
        {"Connection_PlayerUnlockSideStory",
         [](auto& h, auto&) { h.Connection_PlayerUnlockSideStory(1); },
         {920},
         kKept,
         {},
         {"StartSideStory"}},
        {"Connection_GetSideStoryState",
         [](auto& h, auto&) { h.Connection_GetSideStoryState(); },
         {907},
         {907},
         {}},
        {"Connection_SetSideStoryEmtryRecord",
         [](auto& h, auto&) { h.Connection_SetSideStoryEmtryRecord(1); },
         {912},
         {912},
         {}},
        {"UnlockStoryByPay", [](auto& h, auto&) { h.UnlockStoryByPay(1, 1); }, {913}, {913}, {}},
        {"CheckEvtitemvalid", [](auto& h, auto&) { h.CheckEvtitemvalid(1); }, {1404}, {1404}, {}},
        {"Connection_GetPlayerSideStoryRecord",
         [](auto& h, auto&) { h.Connection_GetPlayerSideStoryRecord(); },
         {905, 1007, 900},
         kKept,
         {},
         {"Show"}},
        {"Connection_GetPlayerSkinRecord",
         [](auto& h, auto&) { h.Connection_GetPlayerSkinRecord(); },
         {1610},
         {1610},
         {}},
        {"Connection_CheckDailyDrawFirstAd",
         [](auto& h, auto& t) { h.Connection_CheckDailyDrawFirstAd(t.caller("first")); },
         {1611},
         {1611},
         {"first"}},
        {"Connection_PlayerGetDailyDrawReward",
         [](auto& h, auto&) { h.Connection_PlayerGetDailyDrawReward(); },
         {1602, 1600},
         {1600},
         {},
         {"GetRewardFromServer", "ShowRewardVisualEffect", "ResetCount"}},
        {"Connection_GetPlayerDailyRewardRecords",
         [](auto& h, auto&) { h.Connection_GetPlayerDailyRewardRecords(); },
         {1600},
         {1600},
         {},
         {"ResetCount"}},
        {"Connection_CheckPlayerPayDraw",
         [](auto& h, auto&) { h.Connection_CheckPlayerPayDraw(); },
         {1614},
         {1614},
         {}},
        {"Connection_PlayerGetAdsKeyReward",
         [](auto& h, auto&) { h.Connection_PlayerGetAdsKeyReward(); },
         {1606, 1605, 707, 1600},
         {1600},
         {},
         {"ResetCount"}},
        {"Connection_GetShopitemlist",
         [](auto& h, auto&) { h.Connection_GetShopitemlist(1); },
         {3004},
         {3004},
         {},
         {"Show"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        completions.clear();
        dialogs->messages.clear();
        for (auto* field :
             {&host->SideStory_Panel, &host->Reward_Panel, &host->achievemessage, &host->S2_ShopPanel})
            panel(*field).calls.clear();
        int earlier = 0;
        // A marker in place of an older request's retry. It refers to this round's counter, so it
        // may be called only within the round; the next row registers a new one.
        runner->SetRetryAction([&earlier] { ++earlier; });
        // A position in the list of everything sent so far, so that sentFrom() gives this row's
        // requests alone.
        const std::size_t before = sentCount();
        settle([&] { row.call(*host, *this); });
        EXPECT_EQ(sentFrom(before), row.sent);
        EXPECT_EQ(completions, row.reached);
        // The message is built only when the check fails, that is when the list has a first entry
        // to show.
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front();
        std::vector<std::string> panelCalls;
        for (auto* field :
             {&host->SideStory_Panel, &host->Reward_Panel, &host->achievemessage, &host->S2_ShopPanel})
            for (const auto& call : panel(*field).calls)
                // The scene's start asks the store for its prices whatever the row (HudStartTest).
                if (call != kPriceRequest) panelCalls.push_back(call);
        EXPECT_EQ(panelCalls, row.panelCalls);

        // The registered retry action repeats the request; without one the earlier action stays.
        const std::size_t beforeRetry = sentCount();
        // The last registered action counts. After Connect_UseDiamond sent 802 and then 707, the
        // retry is 707 alone, so the spending is not repeated.
        if (!row.retry.empty()) {
            settle([&] { runner->retryAction()(); });
            // The marker was not called, so the method put its own action in its place.
            EXPECT_EQ(earlier, 0);
            auto again = sentFrom(beforeRetry);
            // Connect_CleanChapter_V2 may send 902, 1000, 916 and then 907 from its completion;
            // cut to three, the list matches the retry. Taking the smaller size keeps resize from
            // filling up a list that is too short with zeros.
            again.resize(std::min(again.size(), row.retry.size()));  // a completion may send more
            EXPECT_EQ(again, row.retry);
        } else {
            // Here the marker itself is run: it counts to one and nothing is sent.
            runner->retryAction()();
            EXPECT_EQ(earlier, 1);
            EXPECT_EQ(sentCount(), beforeRetry);
        }
    }
}

// A reply or a retry that comes after the scene left reaches no host.
TEST_F(GamePlayRequests, AWrapperTheTitleSharesLeavesAHostThatIsGoneAlone) {
    // The panel sits on an object of its own, so this reference stays valid after the host is
    // destroyed.
    RecordingPanel& shop = panel(host->S2_ShopPanel);
    // The host's own start sends requests as well. They are finished here so that `before` leaves
    // them out.
    settle([this] { harness.stepFrames(1); });  // the host starts, with what it asks
    const std::size_t before = sentCount();
    // Not settled on purpose: the request has to be still on its way when the host goes.
    host->Connection_GetShopitemlist(1);
    // A copy, kept to be called when the host no longer exists.
    const auto retry = runner->retryAction();
    engine::Destroy(host->gameObject());
    host = nullptr;
    // Starts nothing and only waits for the reply to come in. The absence of "Show" below would
    // mean little before that.
    settle([] {});
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3004}));
    EXPECT_EQ(std::count(shop.calls.begin(), shop.calls.end(), "Show"), 0);
    // The retry must notice that its host is gone: the list of requests stays at the single 3004.
    settle([&] { retry(); });
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3004}));
}

// A retry sends the batch as it was first sent, its reply included, and stays registered for the
// next one.
TEST_F(GamePlayRequests, ARetriedBatchSendsItsStepsAgainToItsReplyAndCanBeRetriedAgain) {
    RecordingPanel& shop = panel(host->S2_ShopPanel);
    settle([this] { harness.stepFrames(1); });
    const std::size_t before = sentCount();
    settle([this] { host->Connection_GetShopitemlist(1); });
    // The action is fetched anew for each retry, which shows that running it leaves one
    // registered. Three rounds give three requests, and three times "Show" from their replies.
    settle([this] { runner->retryAction()(); });
    settle([this] { runner->retryAction()(); });
    EXPECT_EQ(sentFrom(before), (std::vector<int>{3004, 3004, 3004}));
    EXPECT_EQ(std::count(shop.calls.begin(), shop.calls.end(), "Show"), 3);
}

TEST_F(GamePlayRequests, ABranchEndWhoseWalletRecordFailsRetriesFromItWithTheTextsBuiltFirst) {
    Common_Valuable::choose_branch_id = 11;
    Common_Valuable::ply_cur_GPState().current_branch_no = 11;
    // The record so far holds branch 0 with 1000, and the cash at hand is 700. Ending branch 11
    // has to add "11;700", which gives the "0;1000%11;700" read back at the end.
    Common_Valuable::FullWalletRecord() = "0;1000";
    Common_Valuable::CurrentWalletCash() = 700;
    Common_Valuable::AllChapFav() = "";
    Common_Valuable::CurrentChapFav() = {{"1101", 5}};
    // Known side stories: the next chapter asks nothing after the batch.
    ASSERT_TRUE(Common_Valuable::ParseSideStoryState(Story::StoryOne, "1;1;0;0"));

    // The reply of 916 is lost once.
    DroppingRelay relay(server_->port(), {3});
    // From here requests go through the relay. It counts connections from one, so the third is
    // 916, after 902 and 1000.
    api->_CurrentPort = relay.port();
    const std::size_t before = sentCount();
    host->Connect_CleanChapter_V2(1, 11);
    // What the play state holds once the batch is built does not reach the retry.
    Common_Valuable::FullWalletRecord() = "0;1";
    // Record and cash are changed while the batch is under way. A retry that built its text again
    // would send these values, and the server's record below would show them.
    Common_Valuable::CurrentWalletCash() = 1;
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    // The lost 916 is sent a second time, and the two steps that had their replies are not.
    EXPECT_EQ(sentFrom(before), (std::vector<int>{902, 1000, 916, 916}));
    EXPECT_EQ(runner->retryCount(), 1);
    EXPECT_EQ(completions, std::vector<std::string>{"CleanChapter"});

    // Back to the server itself, so that reading the records does not depend on the relay.
    api->_CurrentPort = server_->port();
    Common_Valuable::choose_branch_id = 0;
    // Asks the server for its records, so the value compared next is what was stored there and not
    // what the client remembers.
    ASSERT_EQ(run([this] {
                  return StepList{runner->_ConnectServer_GetWalletData(),
                                  runner->_ConnectServer_GetFavoravilityRecord()};
              }),
              true);
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;1000%11;700");
}

TEST_F(GamePlayRequests, VoiceInPlaySpendsAKeyAndRefreshesTheCounter) {
    {
        // The daily free key, which a spend takes first, is used up.
        auto lease = server_->database().acquire();
        // With the free key gone, the spend has to come off the total that is counted below.
        lease->exec("UPDATE free_keys SET amount = 0 WHERE player_id = " +
                    std::to_string(account->player_id));
    }
    // The update went past the client, so the account is fetched again before its total is read.
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
    const int keys = account->Get_Key_Total();
    Common_Valuable::ply_cur_GPState().voiceMode = false;
    const std::size_t before = sentCount();
    // As the dialogue's voice button does: the account first, then voice for the running branch.
    settle([this] {
        // Voice is asked for only when the account's request succeeded, and from inside its
        // completion. settle() covers both, since the runner is still busy with the second.
        host->Connection_GetPlayerInformationWithAction([this](bool ok) {
            if (ok) host->Connection_EnableVoiceModeInGame();
        });
    });
    // The first 707 is the account's, 923 buys the voice, and the second 707 brings the total that
    // the key counter then shows.
    EXPECT_EQ(sentFrom(before), (std::vector<int>{707, 923, 707}));
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voiceMode);
    // The token belongs to a purchase still open, and none may be left once the purchase is
    // through.
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().voicePurchaseToken.empty());
    EXPECT_EQ(host->Key_Amount_Text->text, std::to_string(keys - 1));
    // Paid for, so on file at once: a stop before the next save point keeps the voice.
    Save_Load::WaitForDisk();
    // Both copies in memory are dropped before loading, so a true voice mode can come only from
    // the file.
    Game::current.reset();
    Save_Load::savedGame.clear();
    Save_Load::Load();
    EXPECT_TRUE(Save_Load::savedGame.at(0).ply_cur_plystate.voiceMode);
}

TEST_F(GamePlayRequests, AWatchedVideoGrantsTheAdKeyOnceAndAnyOtherVideoSendsNothing) {
    auto ads = std::make_shared<engine::ScriptedRewardedVideoAds>();
    engine::Services::setAds(ads);
    auto* wrapper = engine::GameObject::Create("Ads")->AddComponent<Customer_Ads_Manager>();
    // The wrapper is reached through Share(), which has to give the one this test created.
    ASSERT_EQ(Customer_Ads_Manager::Share(), wrapper);
    // Asks the server each time and so sends a 707 itself. watch() takes its own starting
    // position, so that request is not counted there.
    auto keys = [this] {
        EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
        return account->Get_Key_Total();
    };
    const int before = keys();
    // Gives the requests that one video led to and how often the failure callback ran. A watched
    // video has requests and no failure, and the others the reverse.
    auto watch = [&] {
        int failed = 0;
        const std::size_t from = sentCount();
        wrapper->Play_IronSource_RewardedVideo(
            0, [this] { host->Connection_PlayerGetAdsKeyReward(); }, "luckydraw", [&failed] { ++failed; });
        // The scripted events arrive over frames, so these come before the wait: the runner would
        // be idle too early otherwise.
        harness.stepFrames(3);
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return std::make_pair(sentFrom(from), failed);
    };

    // The reward's whole sequence runs once: 1606 and 1605, then the account's 707 and the daily
    // records' 1600.
    EXPECT_EQ(watch(), std::make_pair(std::vector<int>{1606, 1605, 707, 1600}, 0));
    EXPECT_EQ(ads->shows.back(), std::optional<std::string>("luckydraw"));
    EXPECT_EQ(keys(), before + 1);

    using engine::AdEvent;
    // Opened, started and closed without a reward counts as unwatched, as does a video that fails
    // to show. Either way the failure callback runs exactly once.
    const std::vector<std::vector<AdEvent>> unwatched{
        {AdEvent::opened(), AdEvent::started(), AdEvent::closed()},
        {AdEvent::showFailed({1, "no fill"})},
    };
    for (const auto& script : unwatched) {
        ads->script = script;
        EXPECT_EQ(watch(), std::make_pair(std::vector<int>{}, 1));
    }
    // With no video to play at all, the result is that of an unwatched one.
    ads->available = false;
    EXPECT_EQ(watch(), std::make_pair(std::vector<int>{}, 1));
    // One key more than at the start, after one watched video and three that were not.
    EXPECT_EQ(keys(), before + 1);
    // Services are shared by the whole process, so the scripted ones are taken out again.
    engine::Services::resetAll();
}

class GamePlayRequestsWithBoxes : public GamePlayRequests {
protected:
    // Replaces the set-up of the class above and does not add to it: calling both would start the
    // scene twice.
    void SetUp() override { begin(true); }
};

TEST_F(GamePlayRequestsWithBoxes, TheShopWithoutAnAccountSaysSoAndSendsNothing) {
    auto analytics = engine::Services::installDouble<engine::ScriptedAnalytics>();
    // Kept so that the second half can give the account back. An id of -1 stands for a player
    // without one.
    const int account = Common_Valuable::player().player_id;
    Common_Valuable::player().player_id = -1;
    // Known side stories: the chapter start asks nothing.
    ASSERT_TRUE(Common_Valuable::ParseSideStoryState(Story::StoryOne, "1;1;0;0"));
    const std::size_t before = sentCount();
    host->ShopPanelButton_OnClick(nullptr);
    // Gives a request the frames it would need to go out, as well as the host its start, before
    // the count is compared.
    harness.stepFrames(2);
    EXPECT_FALSE(runner->busy());
    EXPECT_EQ(sentCount(), before);
    ASSERT_TRUE(messageBox->IsOpen());
    EXPECT_EQ(messageBox->MessageBox_Message->text, Common_Valuable::GetTextByKey("LockShopBeforeConnect"));
    EXPECT_FALSE(host->S2_ShopPanel->IsOpen());
    // Holds for an empty list too, so it does not matter whether the scene's start has already
    // asked for the prices.
    EXPECT_THAT(panel(host->S2_ShopPanel).calls, ::testing::Each(::testing::Eq(kPriceRequest)))
        << "the shop asked for nothing but the scene start's prices";
    // Counts afresh at each call, because the events go on growing between the two presses.
    const auto shopEvents = [&analytics] {
        const auto names = analytics->eventNames();
        return std::count(names.begin(), names.end(), "ShopButton_OnClick");
    };
    EXPECT_EQ(shopEvents(), 0) << "a guest's press is no event";
    messageBox->Dismiss();
    Common_Valuable::player().player_id = account;
    // The same press with an account is the counter-check: it does log the event, so the zero
    // above is not due to a wrong name.
    host->ShopPanelButton_OnClick(nullptr);
    EXPECT_EQ(shopEvents(), 1);
    EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
}

// The story's hidden keys and its reward, side-story, achievement and notification kinds, with the
// scene's boxes, the rewarded-video wrapper on a scripted video service and the story interpreter.
class ChapterServices : public GamePlayRequestsWithBoxes {
protected:
    void SetUp() override {
        // The base comes first: it creates the host and the message box that the story's kinds
        // work on.
        GamePlayRequestsWithBoxes::SetUp();
        AltDebug::Debug::Enable = true;
        // The doubles go in before the components that use these services are created.
        ads = engine::Services::installDouble<engine::ScriptedRewardedVideoAds>();
        analytics = engine::Services::installDouble<engine::ScriptedAnalytics>();
        notifications = engine::Services::installDouble<engine::ScriptedLocalNotifications>();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<Customer_Ads_Manager>();
        services->AddComponent<AndroidLocalNotification>();
        story = engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
        // Static as well, and set before anything is triggered.
        Common_Valuable::choose_chapter_id = 1;
        // What the host's own entry started is not what a test looks at.
        settleAll();
        // Events and log start empty for each test, after the host's own start has finished, so
        // exact comparisons of whole lists are possible.
        analytics->events.clear();
        engine::Log::clear();
    }
    void TearDown() override {
        AltDebug::Debug::Enable = false;
        // Everything this class installed goes before the base takes down the scene.
        engine::Services::resetAll();
        GamePlayRequestsWithBoxes::TearDown();
    }

    // Runs one trigger as the interpreter would, with -1 in place of a record id. The result tells
    // whether the trigger list may go on; malformed contents give false in the cases below.
    bool kind(StoryTriggerType type, std::string_view content) {
        return story->HandlerSwitcher(static_cast<std::int32_t>(type), content, -1);
    }
    // The server forgets which hidden keys this player took.
    void forgetTakenKeys() {
        // Removes only the note that a key was taken. Keys already credited stay, so totals go on
        // rising from case to case.
        auto lease = server_->database().acquire();
        lease->exec("DELETE FROM hidden_keys WHERE player_id = " + std::to_string(account->player_id));
    }
    // Every request ended and every scripted video event delivered.
    void settleAll() {
        // Video events come first because they may start requests, then the wait for their
        // replies, then one more frame for what the replies set off.
        harness.stepFrames(3);
        ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
        harness.stepFrames(1);
    }
    int serverKeys() {
        // The total as the server has it. This sends a 707, so a test takes its position with
        // sentCount() after calling it.
        EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
        return account->Get_Key_Total();
    }
    // The ids the interpreter started, in order.
    static std::vector<std::string> Fired() {
        // Searching backwards from position 0 can match only at the start of a line, so a line
        // that merely contains the mark is passed over. What follows the mark is the id.
        constexpr std::string_view mark = "TRIGGER ID IS : ";
        std::vector<std::string> ids;
        for (const auto& line : engine::Log::lines())
            if (line.text.rfind(mark, 0) == 0) ids.push_back(line.text.substr(mark.size()));
        return ids;
    }
    // The text of the box shown, "" when none is.
    std::string Box() const { return messageBox->IsOpen() ? messageBox->MessageBox_Message->text : ""; }
    // Looked up at the moment of the call, in the language then chosen.
    static std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }
    // Returns only when everything the press started has ended. Cases that need the press alone
    // call Press() themselves.
    void press(engine::Ref<engine::Button>& button) {
        button->Press();
        settleAll();
    }

    std::shared_ptr<engine::ScriptedRewardedVideoAds> ads;
    std::shared_ptr<engine::ScriptedAnalytics> analytics;
    std::shared_ptr<engine::ScriptedLocalNotifications> notifications;
    GamePlay_StorySceneHandler* story = nullptr;
};

using Kind = StoryTriggerType;
using Ids = std::vector<std::string>;

TEST_F(ChapterServices, AChapterClearKeyDoublesForAWatchedVideoAndIsOneKeyWithout) {
    struct Case {
        const char* key;
        bool watch;
        // The box after the key was added, which names one key or two.
        const char* message;
        int added;
        int typeAfter;
    };
    for (const Case& c :
         {Case{"1", true, "GetDoubleKey_Message", 2, 1}, Case{"1", false, "GetKey_Message", 1, 2}}) {
        SCOPED_TRACE(c.watch);
        // Both rounds use key 1, which the server would report as taken the second time.
        forgetTakenKeys();
        engine::Log::clear();
        // The total is asked for before the position is taken, so its own 707 stays out of the
        // comparison below.
        const int before = serverKeys();
        const std::size_t from = sentCount();
        // The content is key, type and follow-up: key 1, type 1, then trigger 9901.
        ASSERT_TRUE(kind(Kind::GetFreeChapterKey, std::string(c.key) + ":1:9901"));
        settleAll();
        ASSERT_EQ(Box(), Text("GetKeyByWatchrewardVideo_WhenChapterClean"));
        EXPECT_EQ(messageBox->Right_Label->text, Text("ChooseToWatchAdForExtraKey_Text"));
        EXPECT_EQ(messageBox->Left_Label->text, Text("ChooseToNoAdForExtraKey_Text"));
        press(c.watch ? messageBox->Right_Button : messageBox->Left_Button);
        // Type 1 stays as it is after a watched video, while the refusal turns it into 2, the type
        // that grants a single key.
        EXPECT_EQ(host->freekeytype, c.typeAfter);
        ASSERT_EQ(Box(), Text(c.message));
        EXPECT_NE(messageBox->MessageBox_MiddleImage->sprite, nullptr) << "the key picture";
        EXPECT_TRUE(Fired().empty()) << "the story waits for the box";
        press(messageBox->Whole_Button);
        EXPECT_EQ(Fired(), Ids{"9901"});
        // The check, the key's record, the addition of keys and the account's refresh. The
        // sequence is the same for one key and for two; the amount differs.
        EXPECT_EQ(sentFrom(from), (std::vector<int>{1005, 1004, 801, 707}));
        EXPECT_EQ(serverKeys(), before + c.added);
        EXPECT_EQ(host->Key_Amount_Text->text, std::to_string(before + c.added)) << "the counter refreshed";
    }
    // One entry after two rounds: the round that refused showed no video and logged no event.
    EXPECT_EQ(ads->shows, (std::vector<std::optional<std::string>>{"free_key"}));
    EXPECT_EQ(analytics->eventNames(), std::vector<std::string>{"GetFreeKeyAds"});
}

TEST_F(ChapterServices, ATakenKeyFiresTheFollowUpAtOnceOrAfterSayingSo) {
    // One key of each type, 2, 1 and 0, so that all three are taken before the second pass.
    for (const char* content : {"3:2:9901", "1:1:9901", "2:0:9901"}) {
        // Taken by a first pass; type 0 through its video.
        kind(Kind::GetFreeChapterKey, content);
        settleAll();
        if (messageBox->IsOpen() && Box() == Text("GetKeyByWatchrewardVideo"))
            press(messageBox->Right_Button);
        // Without the video the key still counts as taken, and that is all this pass needs.
        if (messageBox->IsOpen() && Box() == Text("GetKeyByWatchrewardVideo_WhenChapterClean"))
            press(messageBox->Left_Button);
        // By now each of the three has to show its own message of a key received; a key left
        // without one would spoil the second pass.
        ASSERT_TRUE(messageBox->IsOpen()) << content;
        press(messageBox->Whole_Button);
    }
    const int keys = serverKeys();
    struct Case {
        const char* content;
        bool saysSo;
    };
    // Only the chapter clear's key, type 1, goes on silently. The other two tell the player first,
    // and their follow-up waits for the box.
    for (const Case& c : {Case{"3:2:9902", true}, Case{"1:1:9902", false}, Case{"2:0:9902", true}}) {
        SCOPED_TRACE(c.content);
        engine::Log::clear();
        const std::size_t from = sentCount();
        kind(Kind::GetFreeChapterKey, c.content);
        settleAll();
        if (c.saysSo) {
            ASSERT_EQ(Box(), Text("AlreadyGetHideKey_Message"));
            EXPECT_TRUE(Fired().empty());
            press(messageBox->Whole_Button);
        } else {
            EXPECT_FALSE(messageBox->IsOpen());
        }
        EXPECT_EQ(Fired(), Ids{"9902"});
        // The check is all that is sent: its answer stops the record and the addition.
        EXPECT_EQ(sentFrom(from), std::vector<int>{1005});
    }
    EXPECT_EQ(serverKeys(), keys);
}

TEST_F(ChapterServices, AnOfferedKeyDeclinedOrUnwatchedLeavesTheStoryWhereItIs) {
    const int keys = serverKeys();
    kind(Kind::GetFreeChapterKey, "2:0:9901");
    settleAll();
    ASSERT_EQ(Box(), Text("GetKeyByWatchrewardVideo"));
    // The refusal closes the box and opens no other. That nothing fired is checked further down,
    // for both attempts together.
    press(messageBox->Left_Button);
    EXPECT_FALSE(messageBox->IsOpen());

    // Opened and closed with no reward in between, which the wrapper reports as E04.
    ads->script = std::vector<engine::AdEvent>{engine::AdEvent::opened(), engine::AdEvent::closed()};
    kind(Kind::GetFreeChapterKey, "2:0:9901");
    settleAll();
    press(messageBox->Right_Button);
    ASSERT_EQ(Box(), Text("Ad_NoShow_Text") + ":E04");
    press(messageBox->Middle_Button);
    // No key record was sent by either attempt, so the same key can be offered again.
    EXPECT_EQ(sent(1004), 0u);
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(serverKeys(), keys);

    // A chapter clear's key whose video fails goes on without a key.
    ads->script = std::vector<engine::AdEvent>{engine::AdEvent::showFailed({1, "no fill"})};
    kind(Kind::GetFreeChapterKey, "1:1:9903");
    settleAll();
    // Type 1 differs from type 0 here: the video fails, the box says why, and the story's 9903
    // still fires, so a chapter's end cannot get stuck on a video.
    press(messageBox->Right_Button);
    EXPECT_EQ(Box(), Text("Ad_NoShow_Text") + ":E01") << "the wrapper says why";
    if (messageBox->IsOpen()) press(messageBox->Middle_Button);
    EXPECT_EQ(Fired(), Ids{"9903"});
    EXPECT_EQ(serverKeys(), keys);
}

TEST_F(ChapterServices, ALostKeyAdditionIsRetriedAloneAfterTheKeyRecord) {
    const int before = serverKeys();
    // Connections: 1005, then 1004, then 801 whose reply is lost.
    DroppingRelay relay(server_->port(), {3});
    api->_CurrentPort = relay.port();
    const std::size_t from = sentCount();
    // Type 2 offers no video, so the three requests follow each other without a press and the lost
    // connection is sure to be the 801.
    kind(Kind::GetFreeChapterKey, "3:2:9901");
    settleAll();
    // Only 801 is repeated. The account's 707 is not here yet: it goes out after the box is
    // pressed.
    EXPECT_EQ(sentFrom(from), (std::vector<int>{1005, 1004, 801, 801}));
    EXPECT_EQ(runner->retryCount(), 1);
    ASSERT_EQ(Box(), Text("GetKey_Message"));
    api->_CurrentPort = server_->port();
    // The server got the addition twice and counted it once.
    EXPECT_EQ(serverKeys(), before + 1) << "the retry adds nothing the key did not owe";
}

// A reward whose request (and its retries) lost every reply, as a game stopped or a network gone after
// the server committed: it stays kept with its token, the next start sends it again, and the server
// grants it once: the resend gets the first reply, and the keys the hidden key owes are added once.
TEST_F(ChapterServices, ARewardWhoseRepliesAreLostIsKeptAndGrantedOnceAtTheNextStart) {
    struct Case {
        const char* name;
        // Three losses in a row use up the request and its two retries. With {2, 3, 4} the check
        // gets through and 1004 never hears back; with {3, 4, 5} the record does too and the
        // addition is lost.
        std::set<int> lost;  // connections counted from the reward's kind
        // The request that stays kept. For lost keys it is 1004, the record they belong to, and
        // not the 801 that failed.
        int request;
        std::function<void()> grant;
        const char* held;  // SQL: what the server holds of the reward
        // For keys this is the gain on the total before, for an achievement or a fragment the
        // number held.
        std::int64_t heldAfter;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a hidden key's record", {2, 3, 4}, 1004, [this] { kind(Kind::GetFreeChapterKey, "3:2:9901"); },
         "SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = ?", 1},
        {"a hidden key's keys", {3, 4, 5}, 1004, [this] { kind(Kind::GetFreeChapterKey, "3:2:9901"); },
         "SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = ?", 1},
        {"an achievement", {1, 2, 3}, 908, [this] { kind(Kind::AchieveMessage, "1203"); },
         "SELECT COUNT(*) FROM achievements WHERE achievement_id = 1203 AND player_id = ?", 1},
        {"a fragment", {1, 2, 3}, 924,
         [this] {
             // The fragment's count has to be known, or the trigger would log its absence and
             // offer nothing.
             ASSERT_TRUE(Common_Valuable::ParseSideStoryState(Story::StoryOne, "1;1;0;0"));
             kind(Kind::GetSideStoryFragment, "1;0");
             // The offer has to be on screen before its button can be pressed.
             settleAll();
             messageBox->Right_Button->Press();  // the video
         },
         "SELECT COUNT(*) FROM side_story_fragments WHERE flags = '1' AND player_id = ?", 1},
        // Last: its key's box stays open. The resent check goes on to the key's grant.
        {"a hidden key found", {1, 2, 3}, 1005, [this] { kind(Kind::GetFreeChapterKey, "3:2:9901"); },
         "SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = ?", 1},
    };
    // clang-format on
    auto server = [this](const char* sql) {
        // Reads the database past the client, whose own state may be behind after lost replies. A
        // query without a row gives -1, which no case expects.
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        query.bind(1, account->player_id);
        return query.step() ? query.integer(0) : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetTakenKeys();
        // Read anew for each case, since the keys of earlier ones stay on the account.
        const std::int64_t before = server(c.held);
        {
            DroppingRelay relay(server_->port(), c.lost);
            // The relay counts from one at its creation, so it is made right before the grant and
            // nothing else may connect in between.
            api->_CurrentPort = relay.port();
            c.grant();
            settleAll();
            if (messageBox->IsOpen()) messageBox->Close();  // the failure box: not retried
            // Set back before the relay goes out of scope at the end of this block.
            api->_CurrentPort = server_->port();
        }
        const auto kept = PendingRewards::Kept();
        // Exactly one entry also shows that the case before left nothing behind.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front().request, c.request);
        // The token goes along with the resend, and by it the server can tell the repeat from a
        // new reward.
        EXPECT_FALSE(kept.front().token.empty());

        // The next start: a new process knows nothing on its way.
        PendingRewards::Reset();
        const std::size_t from = sentCount();
        host->SendKeptRewards();
        settleAll();
        const std::vector<int> resent = sentFrom(from);
        // Only the kept request is counted, because its reply may lead to others: a repeated
        // hidden key goes on to its addition.
        EXPECT_EQ(std::count(resent.begin(), resent.end(), c.request), 1);
        EXPECT_TRUE(PendingRewards::Kept().empty());
        // One key more; the achievement or fragment held once.
        const bool key = c.request == 1004 || c.request == 1005;
        EXPECT_EQ(server(c.held), key ? before + c.heldAfter : c.heldAfter) << "granted once";
        const std::size_t again = sentCount();
        // A second call has to send nothing, which shows that the first one cleared the entry for
        // good.
        host->SendKeptRewards();
        settleAll();
        EXPECT_EQ(sentCount(), again) << "nothing left to send";
    }
}

// A full disk (here a folder where the list's temporary file would be, so no write of it succeeds):
// the reward is still sent, and one whose replies are lost is sent again from memory, granted once.
TEST_F(ChapterServices, ARewardTheFileCannotTakeIsStillSentAndRetriedFromMemory) {
    // No Reset() follows in this test: with the file not writable, the entry exists in memory only
    // and would be lost.
    std::filesystem::create_directories(AtomicFile::TemporaryPath(Save_Load::PathOf(PendingRewards::kFile)));
    auto held = [this](int achievement) {
        auto lease = server_->database().acquire();
        auto query =
            lease->prepare("SELECT COUNT(*) FROM achievements WHERE achievement_id = ? AND player_id = ?");
        query.bind(1, achievement);
        query.bind(2, account->player_id);
        return query.step() ? query.integer(0) : -1;
    };
    // The first achievement gets its reply. The second loses the first try and both retries, and
    // has to come through the resend.
    for (const auto& [achievement, lost] :
         {std::pair{1203, std::set<int>{}}, std::pair{1204, std::set<int>{1, 2, 3}}}) {
        SCOPED_TRACE(achievement);
        {
            // An empty set drops nothing, so both rounds can take the same path.
            DroppingRelay relay(server_->port(), lost);
            api->_CurrentPort = relay.port();
            kind(Kind::AchieveMessage, std::to_string(achievement));
            settleAll();
            if (messageBox->IsOpen()) messageBox->Close();
            api->_CurrentPort = server_->port();
        }
        if (lost.empty()) {
            // Asked before SendKeptRewards() runs, so the grant can only come from the first
            // sending.
            EXPECT_EQ(held(achievement), 1) << "sent though not kept in the file";
        }
        // The entry goes as soon as the grant is confirmed, and stays in memory when no reply
        // came, although the server may already have granted it.
        EXPECT_EQ(PendingRewards::Kept().size(), lost.empty() ? 0u : 1u)
            << "kept in memory while not granted";
        host->SendKeptRewards();
        settleAll();
        // For the second achievement the server has by now seen the same reward several times and
        // still holds one.
        EXPECT_EQ(held(achievement), 1) << "granted once";
        EXPECT_TRUE(PendingRewards::Kept().empty());
    }
}

// A hidden key offered for a video when the game stops: its check stays kept until the player has
// answered, the next start offers it again, once even when the restored story meets the key again,
// and the key is granted once with the story's follow-up after it.
TEST_F(ChapterServices, AHiddenKeyOfferedWhenTheGameStopsIsOfferedOnceAgainAtTheNextStart) {
    forgetTakenKeys();
    const int keys = serverKeys();
    kind(Kind::GetFreeChapterKey, "2:0:9901");
    settleAll();
    ASSERT_EQ(Box(), Text("GetKeyByWatchrewardVideo"));
    // The check has had its reply, yet it stays kept: what ends it is the player's answer, not the
    // server's.
    ASSERT_EQ(PendingRewards::Kept().size(), 1u) << "kept while the player has not answered";

    // The stop: a new process with the box gone, nothing on its way, no key being shown.
    messageBox->Close();
    PendingRewards::Reset();
    // Otherwise the key would still count as being shown, and the new offer would be held back as
    // a repeat.
    host->freekeycheck.clear();
    engine::Log::clear();
    const std::size_t from = sentCount();
    host->SendKeptRewards();
    // Called before the resend's reply can arrive, so both want the same key at once. They have to
    // share one check.
    kind(Kind::GetFreeChapterKey, "2:0:9901");  // the restored story at the key again
    settleAll();
    kind(Kind::GetFreeChapterKey, "2:0:9901");  // and while its offer is shown
    settleAll();
    // Three reasons to ask, the resend and two triggers, and a single 1005.
    EXPECT_EQ(sentFrom(from), std::vector<int>{1005}) << "asked once";
    ASSERT_EQ(Box(), Text("GetKeyByWatchrewardVideo"));
    press(messageBox->Right_Button);
    ASSERT_EQ(Box(), Text("GetKey_Message"));
    press(messageBox->Whole_Button);
    // One follow-up for the one key, though the trigger ran twice after the stop.
    EXPECT_EQ(Fired(), Ids{"9901"});
    EXPECT_EQ(serverKeys(), keys + 1);
    EXPECT_TRUE(PendingRewards::Kept().empty());

    // Declined, nothing is kept either.
    forgetTakenKeys();
    // A refusal is an answer too: it ends the entry without a grant, so the next start does not
    // offer the key again.
    kind(Kind::GetFreeChapterKey, "2:0:9902");
    settleAll();
    press(messageBox->Left_Button);
    EXPECT_TRUE(PendingRewards::Kept().empty());
    EXPECT_EQ(serverKeys(), keys + 1);
}

// ---- the reward, side-story, achievement and notification kinds

class ServiceKinds;

// One row of the table of story kinds. The fixture's class is only declared so far, which is
// enough for a reference in the function's type.
struct ServiceCase {
    const char* name;
    std::function<void(ServiceKinds&)> play;
};

// Found by GoogleTest through the argument's type. Failures then print the case's name instead of
// the bytes of the structure.
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

// The cases are functions outside the class, so the using lines lift the protected members they
// need to public. A case that needs another member has to add it there.
class ServiceKinds : public ChapterServices, public ::testing::WithParamInterface<ServiceCase> {
public:
    using ChapterServices::ads, ChapterServices::analytics, ChapterServices::notifications,
        ChapterServices::host, ChapterServices::messageBox, ChapterServices::kind, ChapterServices::settleAll,
        ChapterServices::press, ChapterServices::Box, ChapterServices::Text, ChapterServices::Fired,
        ChapterServices::sent, ChapterServices::sentCount, ChapterServices::sentFrom, ChapterServices::story;
    static bool logged(std::string_view fragment) { return engine::Log::contains(fragment); }
    // Side story 3 has `count` fragments; the player's record of it is `record` ("" for none).
    static void SideStory(int count, std::string_view record) {
        // The text is side story, number of fragments and two zeros, so "3;4;0;0" gives side story
        // 3 four fragments.
        ASSERT_TRUE(
            Common_Valuable::ParseSideStoryState(Story::StoryOne, "3;" + std::to_string(count) + ";0;0"));
        // Without a record the player's state stays absent, which is not the same as a record of
        // zeros.
        if (!record.empty()) {
            ASSERT_TRUE(
                Common_Valuable::ChangeOrAddPlayerSideStoryFragmentRecord(Story::StoryOne, 3, record));
        }
    }
    // One flag for each fragment, with colons between them: "0:1:0" has the second of three. Empty
    // when there is no record.
    static std::string Record() {
        return Common_Valuable::GetPlayerSideStoryFragment_string(Story::StoryOne, 3);
    }
    std::vector<std::string> Panel(engine::Ref<UGUI_Panel_UI_Control>& field) { return panel(field).calls; }
};

TEST_P(ServiceKinds, DoWhatTheStorySays) { GetParam().play(*this); }

// Built before main() runs, so the rows may hold only names and functions. Engine and scene are
// touched inside the functions, when the test runs.
const std::vector<ServiceCase> kServiceCases = {
    // 24: a rewarded video offered in the story; the list runs once it was watched.
    {"RewardVideoWatchedRunsTheList",
     [](ServiceKinds& f) {
         EXPECT_TRUE(f.kind(Kind::Play_RewardVideo, "0:9999"));
         f.settleAll();
         ASSERT_EQ(f.Box(), f.Text("rewardvideo_message"));
         // The offer alone runs nothing; the list waits for the video.
         EXPECT_TRUE(f.Fired().empty());
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.ads->shows, (std::vector<std::optional<std::string>>{"event"}));
         EXPECT_EQ(f.analytics->eventNames(), std::vector<std::string>{"PlayRewardVideoGamePlayEventS1C1"});
         EXPECT_EQ(f.Fired(), Ids{"9999"});
     }},
    {"RewardVideoUnwatchedOrCancelledRunsNothing",
     [](ServiceKinds& f) {
         // The script has no reward event. The video is shown, so it counts as a show, but the
         // list must not run.
         f.ads->script = std::vector<engine::AdEvent>{engine::AdEvent::opened(), engine::AdEvent::closed()};
         f.kind(Kind::Play_RewardVideo, "0:9999");
         f.settleAll();
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.ads->shows.size(), 1u);
         f.kind(Kind::Play_RewardVideo, "0:9999");
         f.settleAll();
         f.press(f.messageBox->Left_Button);
         EXPECT_EQ(f.ads->shows.size(), 1u) << "Cancel plays no video";
         EXPECT_TRUE(f.Fired().empty());
     }},
    // The offer of record 1270 waits in the play state until it is answered; a watched video whose
    // offer a restore took (it is offered again there) grants nothing of its own.
    {"RewardVideoOfferIsKeptUntilAnsweredAndGrantsOnce",
     [](ServiceKinds& f) {
         // A reference, so later checks see the list as the interpreter changes it, and clearing
         // it changes the play state itself.
         auto& kept = Common_Valuable::ply_cur_GPState().pendingTriggerLists;
         auto offer = [&f] {
             // Called directly because the helper passes -1, and the list remembers an offer by
             // its record id.
             EXPECT_TRUE(
                 f.story->HandlerSwitcher(static_cast<std::int32_t>(Kind::Play_RewardVideo), "0:9999", 1270));
             f.settleAll();
         };
         offer();
         EXPECT_EQ(kept, (Ids{"1270"}));
         f.press(f.messageBox->Left_Button);
         EXPECT_TRUE(kept.empty()) << "cancelled";
         offer();
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.Fired(), Ids{"9999"});
         // Looks for this one id rather than for an empty list, as the 9999 that just ran is not
         // what is tested here.
         EXPECT_EQ(std::count(kept.begin(), kept.end(), "1270"), 0);
         offer();
         // Plays the restore: the offer vanishes from the list while its box is still open. The
         // video watched after that finds no entry to settle and fires nothing, so 9999 stays at
         // one.
         kept.clear();
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.Fired(), Ids{"9999"}) << "the restored offer's to grant";
     }},
    {"RewardVideoMalformedEndsTheList",
     [](ServiceKinds& f) {
         // A missing part, a first part that is no number, and a part too many. Each is refused
         // before a box can open.
         for (const char* content : {"9999", "x:9999", "0:1:2"}) {
             EXPECT_FALSE(f.kind(Kind::Play_RewardVideo, content)) << content;
             EXPECT_FALSE(f.messageBox->IsOpen()) << content;
         }
     }},
    // 43: fragments of side story 3, for a watched video or free.
    {"FragmentCollectedOffersNothingAlsoFree",
     [](ServiceKinds& f) {
         // Fragments count from zero, so the middle flag is fragment 1. Held already, it is
         // offered neither for a video nor for nothing, and the record stays as it was.
         f.SideStory(3, "0:1:0");
         EXPECT_TRUE(f.kind(Kind::GetSideStoryFragment, "3;1"));
         EXPECT_TRUE(f.kind(Kind::GetSideStoryFragment, "3;1;0"));
         f.settleAll();
         EXPECT_FALSE(f.messageBox->IsOpen());
         EXPECT_EQ(f.Record(), "0:1:0");
     }},
    {"FragmentWithoutRecordWatched",
     [](ServiceKinds& f) {
         // The record is created with the grant: three fragments and the second taken give
         // "0:1:0".
         f.SideStory(3, "");
         f.kind(Kind::GetSideStoryFragment, "3;1");
         f.settleAll();
         ASSERT_EQ(f.Box(), f.Text("WatchAdsGetSideStoryFragment_Message"));
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.Record(), "0:1:0");
         EXPECT_EQ(f.ads->shows, (std::vector<std::optional<std::string>>{"ss_fragment"}));
         EXPECT_EQ(f.analytics->eventNames(), std::vector<std::string>{"GetSideStoryFragmentAds"});
     }},
    {"FragmentForAVideoIsKeptByTheServer",
     [](ServiceKinds& f) {
         // Side story 1 of the rules has one fragment.
         ASSERT_TRUE(Common_Valuable::ParseSideStoryState(Story::StoryOne, "1;1;0;0"));
         f.kind(Kind::GetSideStoryFragment, "1;0");
         f.settleAll();
         ASSERT_EQ(f.Box(), f.Text("WatchAdsGetSideStoryFragment_Message"));
         f.press(f.messageBox->Right_Button);
         f.settleAll();
         // Sent once, and the record then holds the single flag "1".
         EXPECT_EQ(f.sent(924), 1u);
         EXPECT_EQ(Common_Valuable::GetPlayerSideStoryFragment_string(Story::StoryOne, 1), "1");
         EXPECT_FALSE(f.messageBox->IsOpen()) << f.Box();
     }},
    {"FragmentWithoutRecordCancelled",
     [](ServiceKinds& f) {
         f.SideStory(3, "");
         f.kind(Kind::GetSideStoryFragment, "3;1");
         f.settleAll();
         f.press(f.messageBox->Left_Button);
         // The offer must not create a record of zeros when the player refuses it.
         EXPECT_EQ(f.Record(), "");
         EXPECT_TRUE(f.ads->shows.empty());
     }},
    {"FragmentUnwatchedWritesNothing",
     [](ServiceKinds& f) {
         f.SideStory(3, "1:0:0");
         f.ads->script = std::vector<engine::AdEvent>{engine::AdEvent::opened(), engine::AdEvent::closed()};
         f.kind(Kind::GetSideStoryFragment, "3;2");
         f.settleAll();
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.Record(), "1:0:0");
     }},
    {"FragmentCountGrownKeepsTheOldFlags",
     [](ServiceKinds& f) {
         // The record has two flags and the side story now four fragments. Taking fragment 2 keeps
         // "1:0" in front, sets the third flag and fills up the fourth with 0.
         f.SideStory(4, "1:0");
         f.kind(Kind::GetSideStoryFragment, "3;2");
         f.settleAll();
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(f.Record(), "1:0:1:0");
     }},
    {"FreeFragmentKeepsTheOthersCollected",
     [](ServiceKinds& f) {
         f.SideStory(3, "1:0:0");
         // The third part, 0, makes the fragment free: it goes into the record at once, with no
         // box and no video.
         f.kind(Kind::GetSideStoryFragment, "3;2;0");
         f.settleAll();
         EXPECT_FALSE(f.messageBox->IsOpen());
         EXPECT_EQ(f.Record(), "1:0:1");
         EXPECT_TRUE(f.logged("GET AD FREE FRAGMENT"));
     }},
    {"FragmentWithoutStateOrOutsideItsCountIsLogged",
     [](ServiceKinds& f) {
         // Side story 3 has no state here. The trigger logs that and still returns true, so the
         // rest of the list runs.
         EXPECT_TRUE(f.kind(Kind::GetSideStoryFragment, "3;0;0"));
         EXPECT_TRUE(f.logged("has no fragment count"));
         f.SideStory(3, "");
         // Three fragments are numbered 0 to 2, so 3 is the first number outside.
         EXPECT_TRUE(f.kind(Kind::GetSideStoryFragment, "3;3"));
         EXPECT_TRUE(f.logged("fragment 3 is outside the 3 of side story 3"));
         f.settleAll();
         EXPECT_FALSE(f.messageBox->IsOpen());
         EXPECT_EQ(f.Record(), "");
         EXPECT_FALSE(f.kind(Kind::GetSideStoryFragment, "3;x")) << "a malformed content ends the list";
     }},
    // 41: an achievement once, with the server's grant and the pop-up.
    {"AchievementGrantedOnce",
     [](ServiceKinds& f) {
         EXPECT_TRUE(f.kind(Kind::AchieveMessage, "1203"));
         f.settleAll();
         EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(Story::StoryOne, 1203));
         EXPECT_EQ(f.sent(908), 1u);
         EXPECT_EQ(f.Panel(f.host->achievemessage),
                   (std::vector<std::string>{"Setup 2", "SetupIcon 1203", "MessageBox_Show"}));
         // The achievement was entered in the player's state by the first grant, and that is what
         // stops the second request.
         f.kind(Kind::AchieveMessage, "1203");
         f.settleAll();
         EXPECT_EQ(f.sent(908), 1u) << "held already: nothing sent";
     }},
    // 44: side stories only.
    {"SideStoryFinishInTheMainStoryDoesNothing",
     [](ServiceKinds& f) {
         auto* music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
         music->clip = Common_Resources::Get_Music(static_cast<Music_Name>(2));
         music->loop = true;
         music->Play();
         // The host gets a source that is really playing, since a trigger that stops the music
         // would show in nothing else here.
         f.host->Music_AudioSource = music;
         Common_Valuable::ISsidestory = false;
         f.kind(Kind::SideStoryFinish, "1");
         EXPECT_FALSE(f.messageBox->IsOpen());
         EXPECT_TRUE(music->isPlaying()) << "not even the music stops";
     }},
    {"SideStoryFinishOffersTheTitle",
     [](ServiceKinds& f) {
         Common_Valuable::ISsidestory = true;
         // A content of "1" offers the title as the only way on. An empty one, in the next case,
         // offers the list of side stories beside it.
         f.kind(Kind::SideStoryFinish, "1");
         ASSERT_EQ(f.Box(), f.Text("ReturnToTitleScene"));
         EXPECT_EQ(f.messageBox->Right_Label->text, f.Text("ReturnToTitleScene"));
         EXPECT_EQ(f.messageBox->Left_Label->text, f.Text("MessageBox_Cancel_Text"));
         f.press(f.messageBox->Left_Button);
         EXPECT_FALSE(f.messageBox->IsOpen());
         EXPECT_TRUE(Common_Valuable::ISsidestory) << "Cancel only closes the box";
     }},
    {"SideStoryFinishOpensTheSideStoryList",
     [](ServiceKinds& f) {
         Common_Valuable::ISsidestory = true;
         f.kind(Kind::SideStoryFinish, "");
         ASSERT_EQ(f.Box(), f.Text("ChooseOtherSideStory_Text"));
         EXPECT_EQ(f.messageBox->Right_Label->text, f.Text("ChooseSideStory"));
         EXPECT_EQ(f.messageBox->Left_Label->text, f.Text("ReturnToTitleScene"));
         const std::size_t from = f.sentCount();
         f.press(f.messageBox->Right_Button);
         // The panel's three requests, which the table of methods above lists as 905, 1007 and
         // 900.
         EXPECT_EQ(f.sentFrom(from).size(), 3u);
         // Set on the panel by the host before it opens, through the interface that the recording
         // panel shares with the real one.
         EXPECT_EQ(dynamic_cast<SideStoryPanelOps&>(*f.host->SideStory_Panel).closeType, 1);
         EXPECT_TRUE(f.host->SideStory_Panel->IsOpen());
     }},
    // 54: the review question, then the list after either answer.
    {"CommentBoxWithAListRunsItAfterTheStorePage",
     [](ServiceKinds& f) {
         auto app = std::make_shared<engine::ScriptedApplicationPlatform>();
         // Records opened addresses and opens none. It is shared by the process, so the last line
         // of the case puts a local platform back.
         engine::Application::setPlatform(app);
         f.kind(Kind::ShowCommentBox, "9901");
         ASSERT_EQ(f.Box(),
                   "感謝你下載遊玩了這款作品，你的評價能為製作組帶來動力，歡迎留言發表你的感想和評價哦！");
         EXPECT_EQ(f.messageBox->Right_Label->text, "寫感想");
         EXPECT_EQ(f.messageBox->Left_Label->text, "不用了");
         f.press(f.messageBox->Right_Button);
         EXPECT_EQ(app->openedUrls, std::vector<std::string>{"market://details?id=com.Ostrelin.Duskcleaver"});
         EXPECT_EQ(f.Fired(), Ids{"9901"});
         engine::Application::setPlatform(std::make_shared<engine::LocalApplicationPlatform>());
     }},
    {"CommentBoxDeclinedRunsTheListAndMinusOneNothing",
     [](ServiceKinds& f) {
         f.kind(Kind::ShowCommentBox, "9901");
         f.press(f.messageBox->Left_Button);
         EXPECT_EQ(f.Fired(), Ids{"9901"});
         f.kind(Kind::ShowCommentBox, "-1");
         // With -1 as the list there is nothing to run after the answer, so the ids stay at the
         // one from before.
         f.press(f.messageBox->Left_Button);
         EXPECT_EQ(f.Fired(), Ids{"9901"});
     }},
    // 65: an event for players without an account only.
    {"FirstPlayEventOnlyWithoutAnAccount",
     [](ServiceKinds& f) {
         f.kind(Kind::FirstPlayFlurryLogging, "PrologueStart");
         // The player is logged in at this point, and the same trigger fires the event once the id
         // is -1.
         EXPECT_TRUE(f.analytics->eventNames().empty());
         Common_Valuable::player().player_id = -1;
         f.kind(Kind::FirstPlayFlurryLogging, "PrologueStart");
         EXPECT_EQ(f.analytics->eventNames(), std::vector<std::string>{"PrologueStart"});
     }},
    // 51: story notifications on the device's service.
    {"NotificationsAddUpWithTheirLook",
     [](ServiceKinds& f) {
         // The content is the delay in seconds, the key of the text and the look. A fraction of a
         // second is kept.
         EXPECT_TRUE(f.kind(Kind::LocalNotification, "3600.5;Notify_Ch1_Return;0"));
         EXPECT_TRUE(f.kind(Kind::LocalNotification, "60;Notify_Ch1_Return;6"));
         EXPECT_TRUE(f.kind(Kind::LocalNotification, "60;Notify_Ch1_Return;-1"));
         // A reference, so the last count in this case also covers the two malformed triggers.
         const auto& n = f.notifications->scheduled;
         ASSERT_EQ(n.size(), 3u) << "none replaces another";
         EXPECT_DOUBLE_EQ(n[0].delaySeconds, 3600.5);
         EXPECT_EQ(n[0].title, "Sallowmark");
         EXPECT_EQ(n[0].text, f.Text("Notify_Ch1_Return"));
         EXPECT_EQ(n[0].smallIcon, engine::NotificationIcon::Bell);
         EXPECT_EQ(n[0].color, (engine::Color{1, 0.9215686f, 0.0156863f, 1}));
         // The looks 6 and -1 both end at the message icon in white, so a number without a look of
         // its own is no error.
         for (std::size_t i : {1u, 2u}) {
             EXPECT_EQ(n[i].smallIcon, engine::NotificationIcon::Message) << i;
             EXPECT_EQ(n[i].color, engine::Color::white()) << i;
         }
         // A delay that is no number and a missing look both end the list and schedule nothing.
         EXPECT_FALSE(f.kind(Kind::LocalNotification, "soon;Notify_Ch1_Return;1"));
         EXPECT_FALSE(f.kind(Kind::LocalNotification, "60;Notify_Ch1_Return"));
         EXPECT_EQ(n.size(), 3u);
     }},
    {"ANotificationKeepsTheLanguageItWasScheduledIn",
     [](ServiceKinds& f) {
         Common_Valuable::choose_Lan = Language::zh_tw;
         const std::string traditional = f.Text("Notify_Ch1_Return");
         // The text is fixed at this call; changing the language afterwards must not reach it.
         f.kind(Kind::LocalNotification, "10;Notify_Ch1_Return;3");
         Common_Valuable::choose_Lan = Language::en;
         // Makes sure that the two languages differ in this text. If they did not, the comparison
         // below would hold whatever the code does.
         ASSERT_NE(f.Text("Notify_Ch1_Return"), traditional);
         EXPECT_EQ(f.notifications->scheduled.at(0).text, traditional);
         EXPECT_EQ(f.notifications->scheduled.at(0).smallIcon, engine::NotificationIcon::Heart);
     }},
};

// Each case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ServiceKinds, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChapterServices, TheOneDayReminderReplacesEveryScheduledNotification) {
    // Something has to be scheduled already, or the replacement could not be told from a first
    // notification.
    host->SetNotification(60, "Notify_Ch1_Return", 2);
    host->SetNotification();
    // Called without arguments, it first cancels all that is scheduled and then adds its own, so
    // one remains of two.
    ASSERT_EQ(notifications->cancelAllCount, 1);
    ASSERT_EQ(notifications->scheduled.size(), 1u);
    // One day, 24 times 3600 seconds.
    EXPECT_DOUBLE_EQ(notifications->scheduled[0].delaySeconds, 86400.0);
    EXPECT_EQ(notifications->scheduled[0].text, "你係唔係收埋左200萬係手機到！");
    EXPECT_EQ(notifications->scheduled[0].color, (engine::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace scenario
