#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class SessionTest : public ServerFixture {
protected:
    std::string playerInfo(std::int64_t id, std::string_view password) {
        return send(request(id, password, 707, std::to_string(id)));
    }
};

TEST_F(SessionTest, FirstLoginCreatesAnAccountWithTheRulesGrants) {
    const LoginReply reply = login();
    ASSERT_EQ(reply.row.size(), 14u);
    const std::int64_t id = std::stoll(reply.row[0]);
    EXPECT_GE(id, 100000000);
    EXPECT_LE(id, 999999999);
    // Logged in once, on one day; 20 diamonds, 3 keys and 1 skip ticket, all free.
    const std::vector<std::string> counts(reply.row.begin() + 3, reply.row.end());
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "1", "20", "0", "20", "3", "0", "3", "1", "0", "1"}));
    EXPECT_EQ(reply.row[1], "2027-01-15 16:00:00");
    EXPECT_EQ(reply.config, "1,1,0,1,5");
    EXPECT_EQ(reply.password.size(), 16u);
    EXPECT_EQ(reply.port, server_->port());
    EXPECT_EQ(reply.deviceSecret.size(), 32u);

    const auto info = split(playerInfo(id, reply.password), '$');
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "1");
    EXPECT_EQ(split(info[2], ';'), reply.row);
}

TEST_F(SessionTest, ALaterLoginIssuesANewPasswordAndInvalidatesTheOld) {
    const LoginReply first = login();
    const std::int64_t id = std::stoll(first.row[0]);
    clock_.advance(24 * 3600);
    const LoginReply second = login(id, first.deviceSecret);
    ASSERT_EQ(second.row.size(), 14u);
    EXPECT_EQ(second.row[0], first.row[0]);
    EXPECT_EQ(second.row[3], "2");  // logins
    EXPECT_EQ(second.row[4], "2");  // on two days
    EXPECT_TRUE(second.deviceSecret.empty()) << "the secret is issued only when the account is made";
    EXPECT_NE(second.password, first.password);

    EXPECT_EQ(playerInfo(id, first.password), "2$707$1101$IncorrectRAPassword");
    EXPECT_EQ(split(playerInfo(id, second.password), '$')[0], "1");
    EXPECT_EQ(playerInfo(id, ""), "2$707$1101$IncorrectRAPassword");
}

TEST_F(SessionTest, ALoginOfAKnownIdNeedsItsDeviceSecret) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);

    struct Case {
        std::string params;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Phone", "2$3000$807$WrongPassword"},                          // no secret
        {"Phone#" + std::string(32, 'x'), "2$3000$807$WrongPassword"},  // a wrong one
        {"Phone#" + owner.deviceSecret.substr(0, 31), "2$3000$807$WrongPassword"},
    };
    for (const auto& c : cases) EXPECT_EQ(send(request(id, "", 3000, c.params)), c.expected) << c.params;
    EXPECT_EQ(send(request(123456789, "", 3000, "Phone#" + owner.deviceSecret)), "2$3000$805$WrongPlayerId");

    // A refused login leaves the owner's session alone.
    EXPECT_EQ(split(playerInfo(id, owner.password), '$')[0], "1");
    // A device model holding "#" still finds the secret at the end.
    const auto again = split(send(request(id, "", 3000, "Odd#Model#" + owner.deviceSecret)), '$');
    EXPECT_EQ(again[0], "1");
}

// The account-creating login's reply lost: the resend with the same token logs in to the account
// it made, with a new device secret, and makes no second one (nor its opening grants). Once the
// device has logged in with that secret, or a day later, the token opens nothing.
TEST_F(SessionTest, AResentAccountLoginWithItsTokenGetsTheAccountItMade) {
    auto players = [this] {
        auto lease = server_->database().acquire();
        auto query = lease->prepare("SELECT count(*) FROM players");
        return query.step() ? query.integer(0) : -1;
    };
    const LoginReply first = login(-1, "", "made-once");
    const LoginReply resent = login(-1, "", "made-once");
    ASSERT_EQ(resent.row.size(), 14u);
    EXPECT_EQ(resent.row[0], first.row[0]);
    EXPECT_EQ(players(), 1);
    EXPECT_EQ(resent.row[5], first.row[5]) << "the opening diamonds once";
    ASSERT_EQ(resent.deviceSecret.size(), 32u);
    EXPECT_NE(resent.deviceSecret, first.deviceSecret);
    const std::int64_t id = std::stoll(first.row[0]);
    EXPECT_EQ(send(request(id, "", 3000, "TestPhone#" + first.deviceSecret)), "2$3000$807$WrongPassword")
        << "the lost secret is replaced";

    EXPECT_EQ(login(id, resent.deviceSecret).row[0], first.row[0]);
    EXPECT_NE(login(-1, "", "made-once").row[0], first.row[0]) << "the device has its secret";
    EXPECT_EQ(players(), 2);

    const LoginReply other = login(-1, "", "made-later");
    clock_.advance(24 * 3600 + 1);
    EXPECT_NE(login(-1, "", "made-later").row[0], other.row[0]) << "a day later";
    EXPECT_EQ(players(), 4);
}

TEST_F(SessionTest, VersionFixedWordAndPlayerAreChecked) {
    const LoginReply reply = login();
    const std::int64_t id = std::stoll(reply.row[0]);
    EXPECT_EQ(send(request(-1, "", 3000, "Phone", "1.039")), "2$3000$804$WrongVersion");
    EXPECT_EQ(send(request(id, reply.password, 707, std::to_string(id), "1.041")), "2$707$804$WrongVersion");

    std::string wrongWord = request(id, reply.password, 707, std::to_string(id));
    wrongWord.replace(wrongWord.find(fixedWord()), fixedWord().size(), "zzzzzzz");
    EXPECT_EQ(send(wrongWord), "2$707$808$WrongSessionKey");

    // Nobody reads another player's row, whatever session they hold.
    const LoginReply other = login();
    EXPECT_EQ(send(request(id, reply.password, 707, other.row[0])), "2$707$805$WrongPlayerId");
    EXPECT_EQ(send(request(id, reply.password, 707, "x")), "2$707$813$WrongArguments");
    EXPECT_EQ(send(request(id, reply.password, 4242, "")), "2$4242$802$UnknownFuction");
    EXPECT_EQ(send(request(987654321, "whatever", 900, "1")), "2$900$805$WrongPlayerId");
}

}  // namespace
}  // namespace servertest
