/*
 * Runs the economy requests of the client against a scripted peer and checks both directions: the
 * exact text sent, and what each reply does to Common_Valuable, the draw panel, the dialogs, the
 * analytics and the log. A test sets the data for a request number with answer, runs a step with
 * runOne, and then looks at the shared state. Steps that carry a token add it as a fifth field to
 * the verify string, and a retry must repeat it. Replies are applied whole or not at all, so many
 * cases check that a malformed one leaves the previous value standing.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/ShopItem.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

// Takes the text between the first two "$": "1.040#25##w$900$1" gives 900. std::stoi throws on
// anything that does not start with a number, so this is for well-formed requests.
int numberOf(const std::string& request) {
    const auto first = request.find('$');
    return std::stoi(request.substr(first + 1, request.find('$', first + 1) - first - 1));
}

// The verify string's fields of a plain request.
std::vector<std::string> verifyFields(const std::string& request) {
    std::vector<std::string> out;
    const std::string verify = request.substr(0, request.find('$'));
    std::size_t start = 0;
    for (auto at = verify.find('#');; at = verify.find('#', start)) {
        out.push_back(verify.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Turns each call into a line of text, so a test can compare which calls came, with what values
// and in what order.
struct RecordingPanel final : DrawPanelReplies {
    std::vector<std::string> calls;
    void SetFirstDraw(bool firstDraw) override {
        calls.push_back(std::string("first ") + (firstDraw ? "1" : "0"));
    }
    void GetRewardFromServer(int rewardId, int drawsLeft) override {
        calls.push_back("reward " + std::to_string(rewardId) + " " + std::to_string(drawsLeft));
    }
    void CollectRewardsFromContinousDraw(std::string_view rewards) override {
        calls.push_back("collect " + std::string(rewards));
    }
};

// The client against a scripted peer that answers each request number with the data set for it
// ("FAIL": a failure envelope; nothing set: the connection closes without a reply).
class EconomyRoutines : public runnertest::RunnerFixture {
protected:
    void SetUp() override {
        // The peer must exist before the client starts, because the client is given its port. The
        // callback looks up the data for each request, so a test can change an answer between two
        // steps.
        peer = std::make_unique<FramePeer>([this](const std::string& request) -> std::optional<std::string> {
            const int number = numberOf(request);
            // The peer may call this while the test is running, so the map is read and written
            // under the same mutex.
            std::lock_guard lock(mutex);
            auto found = data.find(number);
            if (found == data.end()) return std::nullopt;
            if (found->second == "FAIL") return "2$" + std::to_string(number) + "$1000$NotEnoughDiamond";
            return "1$" + std::to_string(number) + "$" + found->second;
        });
        // Both ends of the port range are the peer's port, which leaves the client no other one to
        // pick.
        startClient(peer->port(), peer->port());
        // withPanel is read at each search, so a test can take the panel away halfway through.
        api->SetDrawPanelFinder([this] { return withPanel ? &panel : nullptr; });
        analytics = std::make_shared<engine::ScriptedAnalytics>();
        engine::Services::setAnalytics(analytics);
        // These values are static and outlive a test; without the reset, cases that expect an
        // unchanged value would depend on what ran before.
        Common_Valuable::drewCardList.clear();
        // Position 0 is a filler: the values from the server start at index 1.
        Common_Valuable::unlimitReplayKeyRequirement = {0};
        Common_Valuable::unlimitReplayChapterList.clear();
        Common_Valuable::shopitemlist.clear();
        Common_Valuable::shopitemtextlist.clear();
        Common_Valuable::freekeygot = false;
        Common_Valuable::luckyDrawDailyRemains = 0;
    }
    // Removes the scripted analytics from the process-wide services.
    void TearDown() override { engine::Services::resetAll(); }

    // The answer stays in force until it is replaced, for every later request with that number.
    void answer(int number, std::string reply) {
        std::lock_guard lock(mutex);
        data[number] = std::move(reply);
    }
    // Runs one step quietly (no retry); its outcome.
    bool runOne(const std::function<std::shared_ptr<RunnerStep>()>& make) {
        // The step is created inside the callback that run calls, not beforehand. A run that
        // yields no outcome counts as a failure.
        return run([&make] { return StepList{make()}; }, true).value_or(false);
    }

    std::mutex mutex;
    std::map<int, std::string> data;
    // Declared after the mutex and the map that its callback uses, so it is destroyed before them.
    std::unique_ptr<FramePeer> peer;
    RecordingPanel panel;
    bool withPanel = true;
    std::shared_ptr<engine::ScriptedAnalytics> analytics;
};

// No answers are set, so these steps get no reply and their outcome is ignored; what counts is the
// request that reached the peer. Flags travel as 1 or 0, several parameters are joined by "#", and
// a request without parameters still ends in "$".
TEST_F(EconomyRoutines, RequestTextsAndTokens) {
    struct Case {
        std::function<std::shared_ptr<RunnerStep>()> step;
        // Starts after the verify string, whose fields are checked only by their count.
        std::string sent;  // "number$params"
        bool tokened;
    };
    auto* r = runner;
    const std::vector<Case> cases{
        {[r] { return r->_ConnectServer_AddKey(2); }, "801$2", true},
        {[r] { return r->_ConnectServer_AddDiamond(5); }, "800$5", true},
        {[r] { return r->_ConnectServer_UseKey(1); }, "803$1", true},
        {[r] { return r->_ConnectServer_UseDiamond(3); }, "802$3", true},
        {[r] { return r->_ConnectServer_GetAllShopItemList(1, 2); }, "3004$1#2", false},
        {[r] { return r->_ConnectServer_GetShopitemtextList(2); }, "1401$2", false},
        {[r] { return r->_ConnectServer_CheckEventItemValid(4); }, "1404$4", false},
        {[r] { return r->_ConnectServer_UnlocknewChapter(1, 31, true); }, "901$1#31#1", true},
        {[r] { return r->_ConnectServer_UnlocknewChapter(1, 31, false); }, "901$1#31#0", true},
        {[r] { return r->_ConnectServer_ReplayChapter(1, 31, true); }, "915$1#31#1", true},
        {[r] { return r->_ConnectServer_UnlocknewChapter_WithAds(1, 2); }, "914$1#2", true},
        {[r] { return r->_ConnectServer_PlayerFinishChapter(1, 52); }, "902$1#52", false},
        {[r] { return r->_ConnectServer_UpdateServerUnlimitReplayChapter(4); }, "1801$4", true},
        {[r] { return r->_ConnectServer_PlayerUseChapterSkipTicket(); }, "1006$", true},
        {[r] { return r->_ConnectServer_GetUnlimitReplayPackageKeyRequirement(); }, "1803$", false},
        {[r] { return r->_ConnectServer_GetPlayerUnlimitReplayChapterRecord(); }, "1802$", false},
        {[r] { return r->_ConnectServer_PlayerGetFreeChapterKey(1, 4, 2); }, "1004$1#4#2", true},
        {[r] { return r->_ConnectServer_GetPlayerFreeChapterKeyRecord(1, 4, 2); }, "1005$1#4#2", false},
        {[r] { return r->_ConnectServer_PlayerGetAdsDiamondReward(3); }, "1603$3", true},
        {[r] { return r->_ConnectServer_UpdatePlayerPayQuestionDiamondRecord(1, "5_2"); }, "1002$1#5_2",
         true},
        {[r] { return r->_ConnectServer_DiamondRevival(); }, "921$", true},
        {[r] { return r->_ConnectServer_EnablingVoiceInGame(); }, "923$", true},
        {[r] { return r->_ConnectServer_PlayerGetDailyDrawReward(); }, "1602$", true},
        {[r] { return r->_ConnectServer_GetTenDrawsByPayment(); }, "1613$", true},
        {[r] { return r->_ConnectServer_GetFiveDrawsByPayment(); }, "1612$", true},
        {[r] { return r->_ConnectServer_CheckPlayerPayDraw(); }, "1614$", true},
        {[r] { return r->_ConnectServer_UpdateAdsDiamondDailyRemainsRecord(); }, "1601$", false},
        {[r] { return r->_ConnectServer_UpdaterAdsKeyDailyRemainsRecord(); }, "1605$", false},
        {[r] { return r->_ConnectServer_PlayerGetAdsKeyReward(); }, "1606$", true},
        {[r] { return r->_ConnectServer_PlayerGetDailyAdReward(); }, "1608$", true},
        {[r] { return r->_ConnectServer_GetPlayerDailyAdRewardRecord(); }, "1607$", false},
        {[r] { return r->_ConnectServer_UpdateAdsCount(7); }, "1200$7", false},
        {[r] { return r->_ConnectServer_GetPlayerSkinRecord(); }, "1610$", false},
        {[r] { return r->_ConnectServer_CheckDailyDrawFirstAd(); }, "1611$", false},
        {[r] { return r->_ConnectServer_GetPlayerDailyRewardRemains(); }, "1600$", false},
        {[r] { return r->_ConnectServer_GetAdsKeyDailyRemainsRecord(); }, "1604$", false},
        {[r] { return r->_ConnectServer_GetShopItemList(); }, "1400$", false},
        {[r] { return r->_ConnectServer_GetEventShopItemList(); }, "1403$", false},
    };
    for (const auto& c : cases) {
        const std::size_t before = peer->requests().size();
        runOne(c.step);
        const auto requests = peer->requests();
        // Exactly one request per step: a quiet run does not retry, and a step that sent nothing
        // would otherwise be compared with the previous request.
        ASSERT_EQ(requests.size(), before + 1) << c.sent;
        const std::string& sent = requests.back();
        EXPECT_EQ(sent.substr(sent.find('$') + 1), c.sent);
        // Four fields without a token, five with one.
        EXPECT_EQ(verifyFields(sent).size(), c.tokened ? 5u : 4u) << c.sent;
    }

    // An advertisement unlocks only branches up to 2 of story 1: anything else is not sent.
    for (auto [story, branch] : {std::pair{1, 3}, std::pair{2, 1}}) {
        const std::size_t before = peer->requests().size();
        EXPECT_FALSE(runOne([&] { return runner->_ConnectServer_UnlocknewChapter_WithAds(story, branch); }));
        EXPECT_EQ(peer->requests().size(), before);
    }
}

// A repeated token lets a request sent again be told apart from a second purchase, so it must
// survive the retry but never be shared between steps.
TEST_F(EconomyRoutines, ARetryCarriesTheSameTokenAndEachStepItsOwn) {
    // 803 gets no reply the first time: the runner retries the step on its next copy.
    int calls = 0;
    peer = std::make_unique<FramePeer>([&calls](const std::string& request) -> std::optional<std::string> {
        const int number = numberOf(request);
        // The counter is touched by request 803 alone, so 802 does not use up the one missing
        // reply.
        if (number == 803 && calls++ == 0) return std::nullopt;
        return "1$" + std::to_string(number) + "$";
    });
    // The new peer listens on its own port, and the client still points at the one from SetUp.
    api->_CurrentPort = peer->port();
    EXPECT_EQ(run([this] {
                  return StepList{runner->_ConnectServer_UseDiamond(1), runner->_ConnectServer_UseKey(1)};
              }),
              true);
    const auto requests = peer->requests();
    // Three and not four: the retry resumes at the step that failed, and 802, which had already
    // succeeded, is not sent again.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(numberOf(requests[0]), 802);
    EXPECT_EQ(numberOf(requests[1]), 803);
    EXPECT_EQ(numberOf(requests[2]), 803);
    EXPECT_EQ(verifyFields(requests[1])[4], verifyFields(requests[2])[4]);
    EXPECT_NE(verifyFields(requests[0])[4], verifyFields(requests[1])[4]);
    EXPECT_EQ(verifyFields(requests[1])[4].size(), 24u);

    // Another batch of the same step gets a fresh token: it is another purchase.
    EXPECT_EQ(run([this] { return StepList{runner->_ConnectServer_UseKey(1)}; }), true);
    // The earlier list is a copy, so its tokens can still be compared after the new request.
    EXPECT_NE(verifyFields(peer->requests().back())[4], verifyFields(requests[2])[4]);
}

// A caller that kept a token (a paid change sent again after a stop) sends it as it stands.
TEST_F(EconomyRoutines, AStepCarryingTheCallersTokenKeepsIt) {
    peer = std::make_unique<FramePeer>([](const std::string& request) -> std::optional<std::string> {
        return "1$" + std::to_string(numberOf(request)) + "$";
    });
    api->_CurrentPort = peer->port();
    const std::string kept = runner->NewToken();
    // Each call draws a new token, so the caller has to keep the one it means to send again.
    EXPECT_NE(runner->NewToken(), kept);
    EXPECT_EQ(run([&] {
                  auto spend = runner->_ConnectServer_UseKey(1);
                  // Set before the step is handed to the runner; the other step in the batch has
                  // none set and gets its own.
                  spend->setToken(kept);
                  return StepList{runner->_ConnectServer_UseDiamond(1), spend};
              }),
              true);
    const auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(verifyFields(requests[1])[4], kept);
    EXPECT_NE(verifyFields(requests[0])[4], kept);
}

// The three routines read their replies differently. For 1611 only the exact text "1" means a
// first draw, and anything else, even nothing, still succeeds as no. For 1602 the first two fields
// must be numbers and further ones are ignored, so "3;0;7" gives reward 3 with 0 left. The list of
// 1613 is passed on as text, unparsed.
TEST_F(EconomyRoutines, DrawRepliesReachThePanel) {
    struct Case {
        int number;
        std::string reply;
        std::function<std::shared_ptr<RunnerStep>()> step;
        bool ok;
        std::vector<std::string> calls;
    };
    auto* r = runner;
    auto firstAd = [r] { return r->_ConnectServer_CheckDailyDrawFirstAd(); };
    auto daily = [r] { return r->_ConnectServer_PlayerGetDailyDrawReward(); };
    auto ten = [r] { return r->_ConnectServer_GetTenDrawsByPayment(); };
    const std::vector<Case> cases{
        {1611, "1", firstAd, true, {"first 1"}},
        {1611, "0", firstAd, true, {"first 0"}},
        {1611, "01", firstAd, true, {"first 0"}},
        {1611, "", firstAd, true, {"first 0"}},
        {1602, "105;2", daily, true, {"reward 105 2"}},
        {1602, "3;0;7", daily, true, {"reward 3 0"}},
        {1602, "3", daily, false, {}},
        {1602, "x;1", daily, false, {}},
        {1602, "FAIL", daily, false, {}},
        {1613, "1;2;3;4;5;6;7;8;9;117", ten, true, {"collect 1;2;3;4;5;6;7;8;9;117"}},
        {1613, "FAIL", ten, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.reply);
        // Both recorders are emptied for each case, because the expected calls and the event count
        // are per step.
        panel.calls.clear();
        analytics->events.clear();
        answer(c.number, c.reply);
        EXPECT_EQ(runOne(c.step), c.ok);
        EXPECT_EQ(panel.calls, c.calls);
        // An event is sent for the ten paid draws alone, and not when they fail.
        EXPECT_EQ(analytics->events.size(), c.number == 1613 && c.ok ? 1u : 0u);
    }
    EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, 0) << "the panel, not the routine, keeps the count";

    // Without a draw panel in the scene the step still succeeds.
    withPanel = false;
    answer(1602, "105;2");
    EXPECT_TRUE(runOne(daily));
}

// The reply text is logged by the transport once, and once more by the routines that log it; a
// success's outcome only by those that log it. All of it only through the switchable log.
TEST_F(EconomyRoutines, RoutinesLogTheirRepliesAsEachIsMeantTo) {
    // Compares whole lines, so the reply and its readable form are counted separately, and lines
    // about other things do not matter.
    const auto count = [](const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::lines()) n += line.text == text ? 1 : 0;
        return n;
    };
    struct Case {
        int number;
        const char* name;
        const char* data;
        std::function<std::shared_ptr<RunnerStep>()> step;
        // 1 means the transport's line alone, 2 means the routine adds its own.
        int replyLines;
        bool outcome;
    };
    auto* r = runner;
    const Case cases[] = {
        {1613, "PlayerTenDrawsByPayment", "105;119", [r] { return r->_ConnectServer_GetTenDrawsByPayment(); },
         2, true},
        {1612, "PlayerFiveDrawsByPayment", "105;119",
         [r] { return r->_ConnectServer_GetFiveDrawsByPayment(); }, 1, true},
        {1611, "GetPlayerTurntableRecord_NeedAds", "1",
         [r] { return r->_ConnectServer_CheckDailyDrawFirstAd(); }, 1, true},
        {1614, "CheckPlayerPayDraws", "-1", [r] { return r->_ConnectServer_CheckPlayerPayDraw(); }, 1, true},
        {1802, "GetPlayerUnlimitReplayPackage", "3;5",
         [r] { return r->_ConnectServer_GetPlayerUnlimitReplayChapterRecord(); }, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.number, c.data);
        const std::string reply = "1$" + std::to_string(c.number) + "$" + c.data;
        // The name is that of the request number, which need not match the routine's name, as with
        // 1612.
        const std::string outcome = std::string("Success$") + c.name + "$" + c.data;
        engine::Log::clear();
        EXPECT_TRUE(runOne(c.step));
        EXPECT_EQ(count(reply), c.replyLines);
        EXPECT_EQ(count(outcome), c.outcome ? 1 : 0);

        // The same step is run again with the switch off, where neither kind of line may appear.
        AltDebug::Debug::Enable = false;
        engine::Log::clear();
        EXPECT_TRUE(runOne(c.step));
        EXPECT_EQ(count(reply) + count(outcome), 0) << "the switchable log is off";
        // The switch is static and the next case counts lines again, so it has to be back on; the
        // checks in between are EXPECTs and cannot leave the loop early.
        AltDebug::Debug::Enable = true;
    }
}

// Bought draws are announced in a dialog first and reach the panel when OK is pressed. The reply
// "-1" succeeds but shows no dialog.
TEST_F(EconomyRoutines, BoughtDrawsAreHandedOverAsShown) {
    answer(1614, "-1");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_CheckPlayerPayDraw(); }));
    EXPECT_TRUE(dialogs->messages.empty());

    answer(1614, "105;119");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_CheckPlayerPayDraw(); }));
    // The press below needs a dialog to act on, so the test stops here if none was shown.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(panel.calls.empty()) << "nothing before OK";
    // Another request runs before the press: OK still hands over what was shown.
    answer(1600, "4");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetPlayerDailyRewardRemains(); }));
    pressLastOK();
    EXPECT_EQ(panel.calls, std::vector<std::string>{"collect 105;119"});
}

// The rows of each table run in order on the same shared values, so a failing row is expected to
// show what the last good one stored. Reordering them changes the expectations.
TEST_F(EconomyRoutines, RecordRepliesApplyWholeOrNotAtAll) {
    auto* r = runner;
    // 1803: positions 1 onward rebuilt from each reply; a bad record changes nothing.
    auto keyReq = [r] { return r->_ConnectServer_GetUnlimitReplayPackageKeyRequirement(); };
    // Records are separated by "%" and their second field is the value. Values are stored in the
    // order they arrive, not by the first field: "2;5;9" puts 5 at position 1 and its third field
    // is ignored. It also shortens the list from four entries to two. In "1;3%2" the second record
    // has no value, so the good first one is dropped too.
    for (auto [reply, ok, list] :
         {std::tuple{"1;3%2;5%3;8", true, std::vector<int>{0, 3, 5, 8}},
          std::tuple{"2;5;9", true, std::vector<int>{0, 5}},
          std::tuple{"1;3%2", false, std::vector<int>{0, 5}}, std::tuple{"", false, std::vector<int>{0, 5}},
          std::tuple{"1;x", false, std::vector<int>{0, 5}}}) {
        answer(1803, reply);
        EXPECT_EQ(runOne(keyReq), ok) << reply;
        EXPECT_EQ(Common_Valuable::unlimitReplayKeyRequirement, list) << reply;
    }
    // 1802: strict numbers; "-1" is a list holding -1.
    auto owned = [r] { return r->_ConnectServer_GetPlayerUnlimitReplayChapterRecord(); };
    // An empty reply is a failure here and not an empty list, so 3 and 5 remain.
    for (auto [reply, ok, list] :
         {std::tuple{"3;5", true, std::vector<int>{3, 5}}, std::tuple{"", false, std::vector<int>{3, 5}},
          std::tuple{"-1", true, std::vector<int>{-1}}}) {
        answer(1802, reply);
        EXPECT_EQ(runOne(owned), ok) << reply;
        EXPECT_EQ(Common_Valuable::unlimitReplayChapterList, list) << reply;
    }
    // 1610: the card list and the profile's flags, never cleared here.
    auto skins = [r] { return r->_ConnectServer_GetPlayerSkinRecord(); };
    answer(1610, "101;119");
    EXPECT_TRUE(runOne(skins));
    EXPECT_EQ(Common_Valuable::drewCardList, (std::vector<int>{101, 119}));
    EXPECT_TRUE(Common_Valuable::player().haveRabbitCard);
    EXPECT_FALSE(Common_Valuable::player().haveXmasCard);
    // In "101;x" the first number is good, yet the list is not touched until the whole reply has
    // been read.
    for (const char* bad : {"101;x", ""}) {
        answer(1610, bad);
        EXPECT_FALSE(runOne(skins)) << bad;
        EXPECT_EQ(Common_Valuable::drewCardList, (std::vector<int>{101, 119})) << bad;
    }
    answer(1610, "101");
    EXPECT_TRUE(runOne(skins));
    // The reply no longer names 119, and the flag set by the earlier one still stands.
    EXPECT_TRUE(Common_Valuable::player().haveRabbitCard);
    answer(1610, "118;122");
    EXPECT_TRUE(runOne(skins));
    EXPECT_TRUE(Common_Valuable::player().haveXmasCard);

    // 1005: 0 and 1 set the flag, another number leaves it, a non-number fails.
    auto keyRecord = [r] { return r->_ConnectServer_GetPlayerFreeChapterKeyRecord(1, 1, 1); };
    // The flag starts as false and is set by the first row, so the next two can show that it is
    // left alone; 0 comes last, as it clears the flag.
    for (auto [reply, ok, flag] : {std::tuple{"1", true, true}, std::tuple{"2", true, true},
                                   std::tuple{"x", false, true}, std::tuple{"0", true, false}}) {
        answer(1005, reply);
        EXPECT_EQ(runOne(keyRecord), ok) << reply;
        EXPECT_EQ(Common_Valuable::freekeygot, flag) << reply;
    }
    // Counters: strict numbers; a failure envelope changes nothing.
    auto remains = [r] { return r->_ConnectServer_GetPlayerDailyRewardRemains(); };
    // Blanks around the number are accepted, a decimal point is not. The 4 stored by the first row
    // must survive the other three.
    for (auto [reply, ok, value] : {std::tuple{" 4 ", true, 4}, std::tuple{"1.0", false, 4},
                                    std::tuple{"", false, 4}, std::tuple{"FAIL", false, 4}}) {
        answer(1600, reply);
        EXPECT_EQ(runOne(remains), ok) << reply;
        EXPECT_EQ(Common_Valuable::luckyDrawDailyRemains, value) << reply;
    }
}

// A 3004 reply has three parts separated by "&": the items, their texts, and the event items. Each
// part is also served by a request of its own, as with 1401 for texts and 1403 for events.
TEST_F(EconomyRoutines, ShopRepliesApplyWholeOrNotAtAll) {
    // Texts are filed under the language in use, so it is fixed before the first reply arrives.
    Common_Valuable::choose_Lan = Language::en;
    auto* r = runner;
    auto all = [r] { return r->_ConnectServer_GetAllShopItemList(1, 0); };
    const std::string item = "201;2;5;0.99;1;;;-1;1";
    answer(3004, item + "&201;41&1;151;a;b");
    EXPECT_TRUE(runOne(all));
    ASSERT_EQ(Common_Valuable::shopitemlist.size(), 1u);
    // The text part "201;41" pairs item 201 with the text "41".
    EXPECT_EQ(Common_Valuable::shopitemtextlist.at(Language::en).at(201), "41");
    // Must hold before the event items are read through it; they are keyed by the first field of
    // their record, here 1.
    ASSERT_TRUE(Common_Valuable::eventitem());
    EXPECT_TRUE(Common_Valuable::eventitem()->contains(1));

    // A second reply in the same language keeps that language's texts; empty parts store an empty list.
    answer(3004, "&&-1");
    EXPECT_TRUE(runOne(all));
    EXPECT_TRUE(Common_Valuable::shopitemlist.empty());
    EXPECT_EQ(Common_Valuable::shopitemtextlist.at(Language::en).at(201), "41");

    // Too few parts, or a malformed part: nothing is stored.
    for (const std::string& bad : {item + "&", item + "&x;1&-1", item + "&&zz"}) {
        answer(3004, bad);
        EXPECT_FALSE(runOne(all)) << bad;
        EXPECT_TRUE(Common_Valuable::shopitemlist.empty()) << bad;
    }
    // For the texts an empty reply is a success, unlike the empty replies to 1802 and 1803.
    answer(1401, "");
    EXPECT_TRUE(runOne([r] { return r->_ConnectServer_GetShopitemtextList(0); }));
    answer(1403, "-1");
    EXPECT_TRUE(runOne([r] { return r->_ConnectServer_GetEventShopItemList(); }));
    // The reply "-1" succeeds, and one event item is held afterwards.
    EXPECT_EQ(Common_Valuable::eventitem()->size(), 1u);
}

}  // namespace
