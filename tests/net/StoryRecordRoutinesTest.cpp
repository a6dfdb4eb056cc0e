/*
 * Drives the runner's story-record requests against a scripted peer on a local port and checks
 * both directions: the text each routine sends, and what its reply changes in Common_Valuable. A
 * test stores a reply under a request number with answer(), runs one step with runOne(), then
 * reads the shared state. The peer works on its own thread, so the reply table and the request
 * list share one mutex. The shared state is static and outlives a test, which is why SetUp resets
 * the parts that would carry over.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Common_Valuable.h"
#include "foundation/ProgressionPanelOps.h"
#include "net/catalogue/API_Vantor2.h"
#include "tests/net/FramePeer.h"
#include "tests/support/RunnerFixture.h"

namespace {

using nettest::FramePeer;

// Keeps the permission answers in the order they arrive, so a test can compare a whole series at
// once.
struct RecordingSideStories final : SideStoryPanelOps {
    std::vector<bool> answers;
    void UnlockPermissionPassCheck(bool pass) override { answers.push_back(pass); }
    void StartSideStory() override {}
};

// The client against a scripted peer that answers each request number with the data set for it.
class StoryRecordRoutines : public runnertest::RunnerFixture {
protected:
    // The peer comes first because the client needs its port.
    void SetUp() override {
        peer = std::make_unique<FramePeer>([this](const std::string& request) -> std::optional<std::string> {
            std::lock_guard lock(mutex);
            // Drops the text up to the first '$', leaving for example "1100$1". The stoi below
            // stops at the next '$' and so reads 1100 from it.
            requests.push_back(request.substr(request.find('$') + 1));
            const int number = std::stoi(requests.back());
            auto found = data.find(number);
            // A number without stored data gets no reply text, and the step that asked for it does
            // not succeed.
            if (found == data.end()) return std::nullopt;
            return "1$" + std::to_string(number) + "$" + found->second;
        });
        startClient(peer->port(), peer->port());
        // The panel finder hands out the fixture's own recorder, so no panel object has to exist
        // in the scene.
        api->SetSideStoryPanelFinder([this] { return &sideStories; });
        Common_Valuable::branchUnlockKeyAmount = {};
        Common_Valuable::branchReplayKeyAmount = {};
        Common_Valuable::branchDivergence.clear();
        Common_Valuable::_SideStoryUnlockStatus.clear();
        Common_Valuable::choose_branch_id = 0;
    }
    // Replaces an earlier reply for the same number. The lock is needed because the peer's
    // callback reads the table on its thread.
    void answer(int number, std::string reply) {
        std::lock_guard lock(mutex);
        data[number] = std::move(reply);
    }
    // Takes a maker instead of a finished step, since a step that has ended sends nothing when
    // started again. A run that calls no completion counts as false here.
    bool runOne(const std::function<std::shared_ptr<RunnerStep>()>& make) {
        return run([&make] { return StepList{make()}; }, true).value_or(false);
    }
    // The peer records on its own thread: the test reads and clears under the same lock.
    std::vector<std::string> received() {
        std::lock_guard lock(mutex);
        return requests;
    }
    void forgetSent() {
        std::lock_guard lock(mutex);
        requests.clear();
    }
    // Copies the entries in iteration order, so a comparison covers their order as well as their
    // values.
    std::vector<std::pair<int, int>> unlockPrices() const {
        return {Common_Valuable::branchUnlockKeyAmount.begin(), Common_Valuable::branchUnlockKeyAmount.end()};
    }

    std::mutex mutex;
    std::map<int, std::string> data;
    std::vector<std::string> requests;  // "number$params[, with the token in the verify string]"
    // Declared after the mutex, the replies and the request list: members are destroyed in reverse
    // order, so the peer goes before the state its callback uses.
    std::unique_ptr<FramePeer> peer;
    RecordingSideStories sideStories;
};

// No reply is stored, so the outcome of each step is ignored and only the outgoing text counts.
TEST_F(StoryRecordRoutines, RequestTexts) {
    auto* r = runner;
    // Parameters are joined by '#'. Not each argument travels: 919 sends its text without the
    // leading 1, and 917 has an empty parameter part.
    const std::vector<std::pair<std::function<std::shared_ptr<RunnerStep>()>, std::string>> cases{
        {[r] { return r->_ConnectServer_GetStoryChapterState(1); }, "1100$1"},
        {[r] { return r->_ConnectServer_GetBranchDivergenceKey(); }, "918$1"},
        {[r] { return r->_ConnectServer_GetPlayerPayQuestionDiamondRecord(1, 3); }, "1003$1#3"},
        {[r] { return r->_ConnectServer_UpdateFavoravilityRecord(1, "11^1101;5"); }, "1000$1#11^1101;5"},
        {[r] { return r->_ConnectServer_GetFavoravilityRecord(); }, "1001$1"},
        {[r] { return r->_ConnectServer_UpdateWalletData("11;300"); }, "916$StoryOne#11;300"},
        {[r] { return r->_ConnectServer_GetWalletData(); }, "917$"},
        {[r] { return r->_ConnectServer_UpdateBranchDivergenceKey(1, "12;11"); }, "919$12;11"},
        {[r] { return r->_ConnectServer_UpdatePlayerQuestionAnsRecord(1, 2, "3%1_2"); }, "1201$1#2#3%1_2"},
        {[r] { return r->_ConnectServer_PlayerGetAchievement(1, 11, 1101); }, "908$1#11#1101"},
        {[r] { return r->_ConnectServer_PlayerUnlockSideStory(10); }, "920$10"},
        {[r] { return r->_ConnectServer_GetSideStoryState(1); }, "907$1"},
        {[r] { return r->_ConnectServer_SetPlayerSideStoryEmptyRecord(1); }, "912$1"},
        {[r] { return r->_ConnectServer_GetPlayerSideStoryRecord(1); }, "905$1"},
        {[r] { return r->_ConnectServer_CheckSideStoryUnlockPermission(2); }, "922$2"},
        {[r] { return r->_ConnectServer_GetPlayerFragmentInfo(1); }, "1007$1"},
        {[r] { return r->_ConnectServer_GetPlayerAchievementRecord(1); }, "909$1"},
        {[r] { return r->_ConnectServer_IHR(1, 2); }, "911$1#2"},
        {[r] { return r->_ConnectServer_AddUCRecord(1, 2); }, "913$1#2"},
        {[r] { return r->_ConnectServer_GetPlayerUnlockStoryRecord(1); }, "910$1"},
    };
    for (const auto& [step, sent] : cases) {
        // Without this, requests of the earlier cases would break the count of one.
        forgetSent();
        runOne(step);
        const auto got = received();
        ASSERT_EQ(got.size(), 1u) << sent;
        EXPECT_EQ(got[0], sent);
    }
}

// Entries are separated by '#', fields by ';': branch, unlock price, voiced unlock figure, replay
// price. The second reply changes 22 from 4 to 5 in its place, adds 23 at the end and leaves 21,
// which it does not mention, at 3.
TEST_F(StoryRecordRoutines, KeyPricesKeepTheFirstOrderAndApplyWholeOrNotAtAll) {
    answer(1100, "21;3;0;2#22;4;0;2");
    ASSERT_TRUE(runOne([this] { return runner->_ConnectServer_GetStoryChapterState(1); }));
    EXPECT_EQ(unlockPrices(), (std::vector<std::pair<int, int>>{{21, 3}, {22, 4}}));
    answer(1100, "22;5;0;3#23;6;0;3");
    ASSERT_TRUE(runOne([this] { return runner->_ConnectServer_GetStoryChapterState(1); }));
    EXPECT_EQ(unlockPrices(), (std::vector<std::pair<int, int>>{{21, 3}, {22, 5}, {23, 6}}));
    EXPECT_EQ(Common_Valuable::branchReplayKeyAmount.at(23), 3);
    // The third field is the server's voiced unlock figure; one without a number leaves none, so
    // the box doubles the price.
    EXPECT_EQ(Common_Valuable::branchVoicedUnlockKeyAmount, (std::map<int, int>{{21, 0}, {22, 0}, {23, 0}}));
    // The "-" takes away the 0 that 23 had from the reply before, while 21 keeps its figure
    // because this reply does not name it.
    answer(1100, "22;5;10;3#23;6;-;3");
    ASSERT_TRUE(runOne([this] { return runner->_ConnectServer_GetStoryChapterState(1); }));
    EXPECT_EQ(Common_Valuable::branchVoicedUnlockKeyAmount, (std::map<int, int>{{21, 0}, {22, 10}}));

    // A trailing '#', an empty reply, a price that is no number and a missing fourth field. Two of
    // them begin with a sound entry for 24, so a size still at 3 shows that entries are not
    // applied one by one.
    for (const char* bad : {"24;1;0;1#", "", "24;1;0;1#25;x;0;1", "24;1;0"}) {
        answer(1100, bad);
        EXPECT_FALSE(runOne([this] { return runner->_ConnectServer_GetStoryChapterState(1); })) << bad;
        EXPECT_EQ(unlockPrices().size(), 3u) << bad;
    }
}

TEST_F(StoryRecordRoutines, RecordRepliesApplyWholeOrFailTheStep) {
    // 918: "-1" is a table of branch -1 without forks; a bad entry changes nothing.
    answer(918, "-1");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetBranchDivergenceKey(); }));
    answer(918, "12;0;11");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetBranchDivergenceKey(); }));
    // The entry for 12 is sound and 13 is not; the step fails and the table from the reply before
    // stays.
    answer(918, "12;0;11%13;x");
    EXPECT_FALSE(runOne([this] { return runner->_ConnectServer_GetBranchDivergenceKey(); }));
    EXPECT_EQ(Common_Valuable::branchDivergence, (std::map<int, std::vector<int>>{{12, {0, 11}}}));

    // 905: each id listed once; a bad list adds nothing.
    answer(905, "1;2");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetPlayerSideStoryRecord(1); }));
    // The same list again: the ids must not be added a second time.
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetPlayerSideStoryRecord(1); }));
    // 3 is readable, yet it must not be added, because the x after it spoils the list.
    answer(905, "3;x");
    EXPECT_FALSE(runOne([this] { return runner->_ConnectServer_GetPlayerSideStoryRecord(1); }));
    EXPECT_EQ(Common_Valuable::_SideStoryUnlockStatus, (std::vector<std::string>{"1", "2"}));

    // 917: a wallet the shared state cannot take fails the step and keeps the saved wallet.
    Common_Valuable::FullWalletRecord() = "0;1000";
    Common_Valuable::choose_branch_id = 12;
    // Branch 0 listed twice, an amount that is no number, and a wallet that names only branch 13
    // while branch 12 is chosen.
    for (const char* bad : {"0;5%0;6", "0;x", "13;5"}) {
        answer(917, bad);
        EXPECT_FALSE(runOne([this] { return runner->_ConnectServer_GetWalletData(); })) << bad;
        EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;1000") << bad;
    }
    answer(917, "0;500%11;700");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetWalletData(); }));
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "0;500%11;700");
    // Branch 12 has no entry in this wallet; the amount comes from branch 11, not from branch 0.
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 700);

    // 1007 and 1003 read strictly.
    answer(1007, "4");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetPlayerFragmentInfo(1); }));
    EXPECT_EQ(Common_Valuable::playerSideStoryFragmentAmount, 4);
    answer(1007, "four");
    EXPECT_FALSE(runOne([this] { return runner->_ConnectServer_GetPlayerFragmentInfo(1); }));
    // Starts with a record in place, so the empty map below shows that "-1" is a valid reply that
    // clears it.
    Common_Valuable::DiamondUsage = {{3, {1}}};
    answer(1003, "-1");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_GetPlayerPayQuestionDiamondRecord(1, 1); }));
    EXPECT_TRUE(Common_Valuable::DiamondUsage.empty());
}

TEST_F(StoryRecordRoutines, ThePermissionAnswerGoesToTheSideStoryPanel) {
    for (const char* reply : {"0", "1", "2"}) {
        answer(922, reply);
        EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_CheckSideStoryUnlockPermission(1); }));
    }
    // "0" grants the permission and the other two refuse it. A refusal is still a successful step,
    // as the loop checks.
    EXPECT_EQ(sideStories.answers, (std::vector<bool>{true, false, false}));
    answer(911, "1");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_IHR(1, 1); }));
    // Here "1" means true, the reverse of the permission reply above.
    EXPECT_TRUE(Common_Valuable::ihr());
    answer(911, "0");
    EXPECT_TRUE(runOne([this] { return runner->_ConnectServer_IHR(1, 1); }));
    EXPECT_FALSE(Common_Valuable::ihr());
}

}  // namespace
