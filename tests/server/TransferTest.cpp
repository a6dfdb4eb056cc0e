#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class TransferTest : public ServerFixture {
protected:
    std::string code(std::int64_t id, const std::string& password) {
        const auto fields = split(send(request(id, password, 1500, "")), '$');
        EXPECT_EQ(fields.size(), 3u);
        return fields.size() == 3 ? fields[2] : std::string{};
    }
    std::string takeOver(std::int64_t caller, std::int64_t target, const std::string& transferCode) {
        return send(request(caller, "", 1501, std::to_string(target) + "#" + transferCode));
    }
};

TEST_F(TransferTest, TheCodeMovesTheAccountToTheNewDevice) {
    const LoginReply old = login();
    const std::int64_t id = std::stoll(old.row[0]);
    const std::string first = code(id, old.password);
    const std::string second = code(id, old.password);
    EXPECT_EQ(second.size(), 16u);
    EXPECT_NE(first, second);

    // An unclaimed code outlives the owner's own logins.
    const LoginReply owner = login(id, old.deviceSecret);
    // Only the latest code of that account, and no other account, opens it.
    const LoginReply other = login();
    EXPECT_EQ(takeOver(-1, id, first), "2$1501$1102$IncorrectTransferCode");
    EXPECT_EQ(takeOver(-1, std::stoll(other.row[0]), second), "2$1501$1102$IncorrectTransferCode");
    EXPECT_EQ(takeOver(-1, 999999999, second), "2$1501$1102$IncorrectTransferCode");

    const auto accepted = split(takeOver(-1, id, second), '$');
    ASSERT_EQ(accepted.size(), 3u);
    ASSERT_EQ(accepted[0], "1");
    const auto parts = split(accepted[2], '&');
    ASSERT_EQ(parts.size(), 2u);
    const std::string newSecret = parts[0];
    EXPECT_EQ(newSecret.size(), 32u);
    // The session that came with it serves the account at once; the old device's does not.
    EXPECT_EQ(split(send(request(id, parts[1], 707, std::to_string(id))), '$')[0], "1");
    EXPECT_EQ(send(request(id, owner.password, 707, std::to_string(id))), "2$707$1101$IncorrectRAPassword");

    // Claimed once: a replay of the code, even before the new device logs in, finds nothing.
    EXPECT_EQ(takeOver(-1, id, second), "2$1501$1102$IncorrectTransferCode");

    // The new device's login completes the move; its secret is the only one that logs in.
    const LoginReply moved = login(id, newSecret);
    EXPECT_EQ(moved.row[0], old.row[0]);
    EXPECT_EQ(send(request(id, "", 3000, "OldPhone#" + old.deviceSecret)), "2$3000$807$WrongPassword");
    EXPECT_EQ(takeOver(-1, id, second), "2$1501$1102$IncorrectTransferCode");
}

TEST_F(TransferTest, ACodeExpiresAfterItsLifetime) {
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);
    const std::string stale = code(id, player.password);
    clock_.advance(settings().transferCodeLifetime + 1);
    EXPECT_EQ(takeOver(-1, id, stale), "2$1501$1102$IncorrectTransferCode");
    // A fresh code works again.
    const std::string fresh = code(id, player.password);
    EXPECT_EQ(split(takeOver(-1, id, fresh), '$')[0], "1");
}

TEST_F(TransferTest, AClaimWhoseReplyWasLostLeavesTheAccountWithTheOldDevice) {
    const LoginReply old = login();
    const std::int64_t id = std::stoll(old.row[0]);
    const std::string lost = code(id, old.password);
    const auto claimed = split(split(takeOver(-1, id, lost), '$')[2], '&');
    ASSERT_EQ(claimed.size(), 2u);

    // The new device never saw the reply. The old device still logs in, which ends the claim ...
    const LoginReply owner = login(id, old.deviceSecret);
    EXPECT_EQ(send(request(id, "", 3000, "NewPhone#" + claimed[0])), "2$3000$807$WrongPassword");
    EXPECT_EQ(takeOver(-1, id, lost), "2$1501$1102$IncorrectTransferCode");

    // ... and asks for a new code, which moves the account as usual.
    const std::string again = code(id, owner.password);
    const auto taken = split(split(takeOver(-1, id, again), '$')[2], '&');
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(login(id, taken[0]).row[0], old.row[0]);
    EXPECT_EQ(send(request(id, "", 3000, "OldPhone#" + old.deviceSecret)), "2$3000$807$WrongPassword");
}

// Guessing is held up for the device that guesses; the owner's new device is not.
TEST_F(TransferTest, WrongCodesAreSlowedForTheirSenderWhileTheOwnersCodeStillWorks) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);
    const std::string right = code(id, owner.password);
    const LoginReply guesser = login();
    const std::int64_t guesserId = std::stoll(guesser.row[0]);
    for (int i = 0; i < server::TransferGuard::kTries; ++i)
        EXPECT_EQ(takeOver(guesserId, id, "AAAAAAAAAAAAAAA" + std::to_string(i % 10)),
                  "2$1501$1102$IncorrectTransferCode");
    EXPECT_EQ(takeOver(guesserId, id, right), "2$1501$809$ServerBusy")
        << "held back: even the right code is not tried, and the sender is told to wait";
    EXPECT_EQ(split(takeOver(-1, id, right), '$')[0], "1") << "the owner's new device";

    clock_.advance(server::TransferGuard::kPause + 1);
    EXPECT_EQ(takeOver(guesserId, id, "AAAAAAAAAAAAAAAA"), "2$1501$1102$IncorrectTransferCode")
        << "tried again after the pause";
}

TEST_F(TransferTest, IssuingACodeNeedsTheAccountsSession) {
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);
    EXPECT_EQ(send(request(id, "wrong", 1500, "")), "2$1500$1101$IncorrectRAPassword");
    EXPECT_EQ(send(request(id, "", 1501, "123")), "2$1501$803$DataError");
    EXPECT_EQ(send(request(id, "", 1501, "x#ABCDEFGHIJKLMNOP")), "2$1501$813$WrongArguments");
}

// Senders quiet for a pause are forgotten by their time alone; one held back stays held.
TEST(TransferGuardTest, QuietSendersAreForgottenAndHeldOnesKept) {
    server::ManualClock clock(1'800'000'000);
    server::TransferGuard guard(clock);
    for (int i = 0; i < 1000; ++i) guard.wrong("10.0.0." + std::to_string(i), -1);
    for (int i = 0; i < server::TransferGuard::kTries; ++i) guard.wrong("10.9.9.9", 7);
    EXPECT_EQ(guard.tracked(), 2u * 1000 + 2);
    EXPECT_FALSE(guard.mayTry("10.9.9.9", 7));
    clock.advance(server::TransferGuard::kPause / 2);
    guard.wrong("10.9.9.9", 7);  // still held, and a further wrong code keeps it remembered
    clock.advance(server::TransferGuard::kPause / 2 + 1);
    EXPECT_EQ(guard.tracked(), 2u) << "only the sender that kept guessing";
    EXPECT_TRUE(guard.mayTry("10.0.0.1", -1));
    clock.advance(server::TransferGuard::kPause);
    EXPECT_EQ(guard.tracked(), 0u);
    EXPECT_TRUE(guard.mayTry("10.9.9.9", 7));
}

}  // namespace
}  // namespace servertest
