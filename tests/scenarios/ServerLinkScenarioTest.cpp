/*
 * Drives the connection runner against a game server and checks the shared account state, the
 * dialogs and the number of requests sent. A test either hands a batch and a completion to
 * SetConnectionMethod and waits until the runner is idle, or calls run() and compares the outcome.
 * Each test begins with a login, on whose session later requests build. Common_Valuable and
 * LocalPlayerData are global, so a restart or a second device is played by resetting or
 * overwriting them in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "net/protocol/records/dbConfigGame.h"
#include "tests/support/ServerLinkFixture.h"

namespace scenario {
namespace {

// Runs `inner` against another port, then puts the catalogue's port back.
engine::Routine viaPort(API_Vantor2& api, int port, engine::Routine inner) {
    const int kept = api._CurrentPort;
    api._CurrentPort = port;
    // The port is a field of the shared api object, so the routine has to wait here until inner
    // has finished; putting the old port back sooner would send inner's request to the wrong
    // place.
    co_await inner;
    api._CurrentPort = kept;
}

class ServerLink : public ServerLinkFixture {};

TEST_F(ServerLink, AFreshDeviceLogsInAndKeepsItsNewAccount) {
    // With scene boxes the test reads loadingBox and messageBox; the tests that start without them
    // read the recorder in dialogs instead.
    start(/*sceneBoxes=*/true);
    bool outcome = false;
    runner->SetConnectionMethod(ConnectionBatch::Of([this] { return login(); }),
                                [&outcome](bool ok) { outcome = ok; });
    // Checked before the first wait: the flag and the loading box must go up in the hand-over
    // itself, not some frames later.
    EXPECT_TRUE(Common_Valuable::isconnecting);
    EXPECT_TRUE(loadingBox->IsOpen());
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(Common_Valuable::isconnecting);
    EXPECT_FALSE(loadingBox->IsOpen());
    EXPECT_FALSE(messageBox->IsOpen());

    EXPECT_TRUE(Common_Valuable::logined);
    EXPECT_EQ(Common_Valuable::password.size(), 16u);
    EXPECT_EQ(api->_CurrentPort, server_->port());
    ASSERT_TRUE(Common_Valuable::dbConfigGame);
    EXPECT_EQ(Common_Valuable::dbConfigGame->freekey_claimamount, 1);
    EXPECT_GE(account->player_id, 100000000);
    EXPECT_EQ(account->Diamond_Total, 20);
    EXPECT_EQ(account->Key_Total, 3);
    EXPECT_EQ(account->GoldFreeKey(), 1);
    // The total counts the free key too: 3 + 1 = 4.
    EXPECT_EQ(account->Get_All_Available_Key(), 4);

    // The profile on disk holds the account and its device secret.
    const int id = account->player_id;
    // Dropping the profile in memory makes LoadPrefs_OB() fill it again; otherwise the checks
    // below would see just what the login left behind.
    LocalPlayerData::personalData.reset();
    ASSERT_TRUE(Save_Load::LoadPrefs_OB());
    EXPECT_EQ(Common_Valuable::player().player_id, id);
    EXPECT_EQ(Common_Valuable::player().deviceSecret.size(), 32u);

    // The session serves the player-state requests, which fill the shared state.
    ASSERT_EQ(run([this] {
                  return StepList{runner->_ConnectServer_Get_PlayerInformation(-1),
                                  runner->_ConnectServer_CheckPlayerStoryState(1),
                                  runner->_ConnectServer_GetPlayerStateContinue(1, 1)};
              }),
              true);
    ASSERT_TRUE(account->GetStoryRecord());
    EXPECT_EQ(account->GetStoryRecord()->PLY_ID, id);
    EXPECT_EQ(account->GetStoryRecord()->UnlockChapter_ID, 11);
    EXPECT_TRUE(Common_Valuable::DiamondUsage.empty());

    // Logging in again sends the kept secret: the same account, no new one.
    ASSERT_EQ(run([this] { return login(); }), true);
    EXPECT_EQ(account->player_id, id);
    // The count belongs to the account: the first login made it 1 and this one makes it 2.
    EXPECT_EQ(account->totalLoginTimes, 2);
}

TEST_F(ServerLink, AListedErrorShowsItsMessageAndCallsNothing) {
    start(/*sceneBoxes=*/true);
    ASSERT_EQ(run([this] { return login(); }), true);
    bool called = false;
    runner->SetConnectionMethod(
        ConnectionBatch::Of([this] {
            return StepList{runner->_ConnectServer_TransferAccount(123456789, "ABCDEFGHIJKLMNOP")};
        }),
        [&called](bool) { called = true; });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    // A listed error ends the batch at once. The completion is not called, not even with false,
    // and a single 1501 goes out because such an error is not retried.
    EXPECT_FALSE(called);
    EXPECT_EQ(sent(1501), 1u);
    EXPECT_FALSE(Common_Valuable::isconnecting);
    EXPECT_FALSE(loadingBox->IsOpen());
    ASSERT_TRUE(messageBox->IsOpen());
    EXPECT_EQ(messageBox->MessageBox_Message->text, Common_Valuable::GetTextByKey("TransferCode_ErrorText"));
    messageBox->MiddleButton_OnClick();
    EXPECT_FALSE(messageBox->IsOpen());
}

TEST_F(ServerLink, AFailedStepIsRetriedAloneAndThenSucceeds) {
    start();
    const int closed = closedPort();
    // Counts the calls of the factory below, which the runner calls again for each try to get
    // fresh steps. Calls 0 and 1 choose the closed port and call 2 the server's.
    int attempt = 0;
    bool outcome = false;
    int completions = 0;
    ConnectionBatch batch = ConnectionBatch::Of([&] {
        // The second step of the first two copies finds no server.
        const int port = attempt++ < 2 ? closed : server_->port();
        // The step runs after the factory has returned, so port is captured by value; a reference
        // to that local would dangle by then.
        auto freeKey = std::make_shared<RunnerStep>(
            "freeKey", [this, port] { return viaPort(*api, port, api->GetPlayerGoldFreeKeyUsageRecord()); });
        return StepList{runner->_ConnectServer_Login_NewVersion("TestPhone"), freeKey};
    });
    runner->SetConnectionMethod(batch, [&](bool ok) {
        outcome = ok;
        ++completions;
    });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_TRUE(outcome);
    EXPECT_EQ(completions, 1);
    // The login succeeded on the first try and is not repeated, while the free-key step goes out
    // three times: two tries that reach no server and one that succeeds. sent() therefore counts
    // tries on the client's side, not arrivals. The completion is held back until the end and runs
    // once.
    EXPECT_EQ(sent(3000), 1u);
    EXPECT_EQ(sent(1609), 3u);
    EXPECT_EQ(runner->retryCount(), 2);
    EXPECT_TRUE(dialogs->messages.empty());  // outside the maintenance window nothing is shown
    EXPECT_EQ(account->GoldFreeKey(), 1);
    // The loading display is shown once for each of the three tries.
    EXPECT_EQ(dialogs->loadingShown, 3);
    EXPECT_FALSE(dialogs->loadingOpen);
}

TEST_F(ServerLink, ThreeFailuresGiveUpAndLeadBackToTheSplashScene) {
    start();
    ASSERT_EQ(run([this] { return login(); }), true);
    int toSplash = 0;
    // Just the first return path is filled, and it counts its calls; this failure has to take that
    // one.
    runner->SetReturnPaths({[&toSplash]() -> engine::Routine {
                                ++toSplash;
                                co_return;
                            },
                            {}});
    std::vector<std::string> order;
    // Another player's information is refused with an error that has no message of its own.
    runner->SetConnectionMethod(ConnectionBatch::Of([this] {
                                    return StepList{runner->_ConnectServer_Get_PlayerInformation(100000000)};
                                }),
                                [&](bool ok) {
                                    order.push_back(ok ? "true" : "false");
                                    // The number of messages is noted while the completion runs,
                                    // so the later comparison can tell which came first.
                                    order.push_back(std::to_string(dialogs->messages.size()));
                                });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    // One first try and two retries, then the runner gives up.
    EXPECT_EQ(sent(707), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"false", "0"}));  // before the message
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], Common_Valuable::GetTextByKey("ConnectionFailedBackToMain"));
    EXPECT_FALSE(Common_Valuable::isconnecting);
    // The failure alone does not log the player out. That waits for the OK on the message, which
    // clears the flag and starts the return path once.
    EXPECT_TRUE(Common_Valuable::logined);
    pressLastOK();
    EXPECT_FALSE(Common_Valuable::logined);
    EXPECT_EQ(toSplash, 1);
}

TEST_F(ServerLink, TheMaintenanceWindowIsToldOnEveryFailedAttempt) {
    start();
    ASSERT_EQ(run([this] { return login(); }), true);
    // Each case gives a UTC time and the number of notices expected, one for each of the three
    // tries. 2:05 and 2:10 lie inside the window, so its last minute counts; 2:11 and 1:59 lie
    // outside.
    const struct {
        int utcHour, minute;
        std::size_t maintenanceMessages;
    } cases[] = {{2, 5, 3}, {2, 10, 3}, {2, 11, 0}, {1, 59, 0}};
    for (const auto& c : cases) {
        // The label is written eight hours ahead of UTC, so hour 2 appears as 10.
        SCOPED_TRACE(std::to_string(c.utcHour + 8) + ":" + std::to_string(c.minute));
        standAt(c.utcHour, c.minute);
        // Messages of the previous case would otherwise be counted in this one.
        dialogs->messages.clear();
        auto outcome =
            run([this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(100000000)}; });
        EXPECT_EQ(outcome, false);
        const std::string maintenance = Common_Valuable::GetTextByKey("ServerMaintenance_Text");
        EXPECT_EQ(std::count(dialogs->messages.begin(), dialogs->messages.end(), maintenance),
                  static_cast<std::ptrdiff_t>(c.maintenanceMessages));
        // The message about going back comes last in every case; inside the window it follows the
        // third notice.
        EXPECT_EQ(dialogs->messages.back(), Common_Valuable::GetTextByKey("ConnectionFailedBackToMain"));
    }
}

TEST_F(ServerLink, TwoBatchesHandedOverInOneFrameBothCompleteInOrder) {
    start();
    std::vector<std::string> order;
    // No frame is stepped between this hand-over and the next, so the second batch arrives while
    // the first is still under way and has to wait its turn.
    runner->SetConnectionMethod(ConnectionBatch::Of([this] { return login(); }), [&](bool ok) {
        order.push_back(std::string("login ") + (ok ? "true" : "false"));
    });
    // Needs the session the first batch opens.
    runner->SetConnectionMethod(
        ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_CheckPlayerStoryState(1)}; }),
        [&](bool ok) {
            order.push_back(std::string("record ") + (ok ? "true" : "false"));
            // A completion may hand over the next batch.
            runner->SetConnectionMethod(
                ConnectionBatch::Of(
                    [this] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }),
                [&](bool ok2) { order.push_back(std::string("player ") + (ok2 ? "true" : "false")); });
        });
    // One wait covers all three batches. The runner must stay busy when a completion hands over
    // more work, or the wait would end with two entries in the list.
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"login true", "record true", "player true"}));
    EXPECT_TRUE(account->GetStoryRecord());
    EXPECT_EQ(sent(900), 1u);
    EXPECT_FALSE(Common_Valuable::isconnecting);
}

TEST_F(ServerLink, AnAccountMovesToASecondDeviceAndTheOldDeviceIsRefused) {
    start();
    // Device one makes the account and asks for its transfer code.
    ASSERT_EQ(run([this] { return login(); }), true);
    const int id = account->player_id;
    ASSERT_EQ(run([this] { return StepList{runner->_ConnectServer_GenTransferCode()}; }), true);
    const std::string code = Common_Valuable::transfercode;
    EXPECT_EQ(code.size(), 16u);
    // These are copies, since device two is played by overwriting the same globals and device one
    // is put back from them further down.
    const Player deviceOne = Common_Valuable::player();
    const std::string deviceOnePassword = Common_Valuable::password;

    // Device two: no account yet. It presents the id and the code, reads the account, switches
    // to it and logs in.
    Common_Valuable::player().player_id = -1;
    // Without id, secret, password and login flag this process stands for a device that has no
    // account.
    Common_Valuable::player().deviceSecret.clear();
    Common_Valuable::password.clear();
    Common_Valuable::logined = false;
    ASSERT_EQ(run([this, id, code] { return StepList{runner->_ConnectServer_TransferAccount(id, code)}; }),
              true);
    EXPECT_EQ(Common_Valuable::player().player_id, -1) << "nothing switches before the account is read";
    ASSERT_EQ(run([this, id] { return StepList{runner->_ConnectServer_Get_PlayerInformation(id)}; }), true);
    EXPECT_EQ(Common_Valuable::player().player_id, id);
    const std::string newSecret = Common_Valuable::player().deviceSecret;
    EXPECT_EQ(newSecret.size(), 32u);
    EXPECT_NE(newSecret, deviceOne.deviceSecret);
    ASSERT_EQ(run([this] { return login(); }), true);
    EXPECT_EQ(account->player_id, id);
    LocalPlayerData::personalData.reset();
    ASSERT_TRUE(Save_Load::LoadPrefs_OB());
    EXPECT_EQ(Common_Valuable::player().deviceSecret, newSecret);
    // The code and the secret each open the way to the account, so neither may appear in the log.
    EXPECT_FALSE(engine::Log::contains(code));
    EXPECT_FALSE(engine::Log::contains(newSecret));

    // Device one: its session now belongs to device two, and its secret no longer logs in.
    Common_Valuable::player() = deviceOne;
    Common_Valuable::password = deviceOnePassword;
    dialogs->messages.clear();
    bool called = false;
    runner->SetConnectionMethod(
        ConnectionBatch::Of([this] { return StepList{runner->_ConnectServer_CheckPlayerStoryState(1)}; }),
        [&called](bool) { called = true; });
    ASSERT_TRUE(waitFor([this] { return !runner->busy(); }));
    // A session taken over elsewhere ends like a listed error: one message and no completion.
    EXPECT_FALSE(called);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], Common_Valuable::GetTextByKey("Concurrent_Login_WarningText"));

    dialogs->messages.clear();
    // An empty optional passes as well as false; what matters is that the login does not succeed.
    EXPECT_NE(run([this] { return login(); }), std::optional<bool>(true));
    EXPECT_EQ(sent(3000), 2u + 1u) << "one login on each device, then one refusal: no retry";
    // A refused login must leave the stored password as it was.
    EXPECT_EQ(Common_Valuable::password, deviceOnePassword);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages.back(), Common_Valuable::GetTextByKey("AccountMovedToAnotherDevice_Text"));
}

}  // namespace
}  // namespace scenario
