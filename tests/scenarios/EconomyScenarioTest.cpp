#include <gtest/gtest.h>

#include "tests/support/DroppingRelay.h"
#include "tests/support/ServerLinkFixture.h"

namespace scenario {
namespace {

using EconomyScenario = ServerLinkFixture;

TEST_F(EconomyScenario, AReplayWhoseReplyIsLostIsChargedOnce) {
    start();
    ASSERT_EQ(run([this] { return login(); }), true);
    const std::string id = std::to_string(account->player_id);
    // Branch 12 unlocked without voice for 2 keys: the free key and 1 of 3.
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_UnlocknewChapter(1, 12, false)}; }), true);

    // The first reply of 915 is lost after the server committed; the runner's retry resends it.
    DroppingRelay relay(server_->port(), {1});
    api->_CurrentPort = relay.port();
    int completions = 0;
    bool outcome = false;
    runner->SetConnectionMethod(
        ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_ReplayChapter(1, 12, true)}; }),
        [&](bool ok) {
            ++completions;
            outcome = ok;
        });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(outcome);
    EXPECT_EQ(runner->retryCount(), 1);
    EXPECT_EQ(relay.connections(), 2);
    EXPECT_TRUE(dialogs->messages.empty());

    // One charge: a voiced replay of branch 12 costs 2 keys.
    EXPECT_EQ(scalar("SELECT count(*) FROM ledger WHERE request = 915 AND player_id = " + id), 1);
    EXPECT_EQ(scalar("SELECT -sum(free_change) FROM ledger WHERE request = 915 AND player_id = " + id), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM request_tokens WHERE player_id = " + id), 2);
    EXPECT_EQ(scalar("SELECT amount FROM free_keys WHERE player_id = " + id), 0);
    EXPECT_EQ(scalar("SELECT free FROM currencies WHERE kind = 'key' AND player_id = " + id), 0);

    // The new balance comes back with the player row.
    api->_CurrentPort = server_->port();
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }), true);
    EXPECT_EQ(account->Key_Total, 0);
}

}  // namespace
}  // namespace scenario
