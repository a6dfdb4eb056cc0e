#include "engine/services/SocialLogin.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class OutsideAccountsTest : public ServerFixture {
protected:
    // Login type, id and the access token the shared key signs for it.
    static std::string outside(std::string_view type, std::string_view id,
                               std::string_view key = "test-social-key") {
        return std::string(type) + "#" + std::string(id) + "#" + engine::StandInAccessToken(key, id);
    }
    static std::vector<std::string> record(const std::string& reply) {
        const auto fields = split(reply, '$');
        return fields.size() == 3 ? split(fields[2], ';') : std::vector<std::string>{};
    }
};

TEST_F(OutsideAccountsTest, LinksAreRecordedInsertedOnceAndMoved) {
    const LoginReply a = login();
    const LoginReply b = login();
    const std::int64_t idA = std::stoll(a.row[0]);
    const std::int64_t idB = std::stoll(b.row[0]);
    const std::string fb = outside("1", "fb.10001");

    EXPECT_EQ(send(request(idA, a.password, 1503, fb)), "1$1503$-1");
    EXPECT_EQ(send(request(idA, a.password, 1504, fb)), "1$1504$");
    EXPECT_EQ(send(request(idB, b.password, 1504, fb)), "2$1504$818$AlreadyBinded");

    // Read by the bound player itself: the record alone. Linked at 2027-01-15 16:00 game time: the
    // stamp counts the seconds to 2050-12-30 23:59:59.
    EXPECT_EQ(record(send(request(idA, a.password, 1503, fb))),
              (std::vector<std::string>{a.row[0], std::to_string(2556057599 - 8 * 3600 - 1'800'000'000)}));
    // Read by another player: a claim on the bound account comes with it.
    const auto elsewhere = record(send(request(idB, b.password, 1503, fb)));
    ASSERT_EQ(elsewhere.size(), 3u);
    EXPECT_EQ(elsewhere[0], a.row[0]);
    EXPECT_EQ(elsewhere[2].size(), 16u);

    // Another login type is another account; an update moves the link.
    EXPECT_EQ(send(request(idB, b.password, 1503, outside("2", "fb.10001"))), "1$1503$-1");
    EXPECT_EQ(send(request(idB, b.password, 1505, fb)), "1$1505$");
    EXPECT_EQ(record(send(request(idA, a.password, 1503, fb)))[0], b.row[0]);

    EXPECT_EQ(send(request(idA, a.password, 1504, "1#")), "2$1504$813$WrongArguments");
    EXPECT_EQ(send(request(idA, a.password, 1504, "x#id#00")), "2$1504$813$WrongArguments");
}

TEST_F(OutsideAccountsTest, APlainIdOrAForgedTokenIsRefusedAndChangesNothing) {
    const LoginReply a = login();
    const std::int64_t idA = std::stoll(a.row[0]);
    const LoginReply b = login();
    const std::int64_t idB = std::stoll(b.row[0]);
    ASSERT_EQ(send(request(idA, a.password, 1504, outside("1", "fb.7"))), "1$1504$");

    const std::string forged[] = {
        "1#fb.7",                                                           // the id alone
        "1#fb.7#",                                                          // an empty token
        "1#fb.7#" + engine::StandInAccessToken("test-social-key", "fb.8"),  // another user's token
        outside("1", "fb.7", "guessed-key"),                                // signed with another key
    };
    for (const std::string& params : forged)
        for (int number : {1503, 1504, 1505})
            EXPECT_EQ(send(request(idB, b.password, number, params)),
                      "2$" + std::to_string(number) + "$825$TokenNotcorrect")
                << number << " " << params;
    EXPECT_EQ(record(send(request(idA, a.password, 1503, outside("1", "fb.7"))))[0], a.row[0])
        << "the link stayed";
    // The bound player's account is never read by naming it.
    EXPECT_EQ(send(request(idB, b.password, 707, a.row[0])), "2$707$805$WrongPlayerId");
}

TEST_F(OutsideAccountsTest, AClaimMovesADeviceToTheBoundPlayerOnceAndExpires) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);
    const std::string fb = outside("1", "fb.42");
    ASSERT_EQ(send(request(id, owner.password, 1504, fb)), "1$1504$");

    // A device with no account reads the record with the user's token.
    const auto first = record(send(request(-1, "", 1503, fb)));
    ASSERT_EQ(first.size(), 3u);
    const std::string takeOver = std::to_string(id) + "#" + first[2];
    const auto taken = split(send(request(-1, "", 1501, takeOver)), '$');
    ASSERT_EQ(taken[0], "1");
    EXPECT_EQ(send(request(-1, "", 1501, takeOver)), "2$1501$1102$IncorrectTransferCode") << "claimed once";
    const auto parts = split(taken[2], '&');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(send(request(id, parts[1], 707, owner.row[0]))[0], '1')
        << "the claim's session reads the account";

    // A claim not used within the transfer-code lifetime is refused.
    const auto second = record(send(request(-1, "", 1503, fb)));
    ASSERT_EQ(second.size(), 3u);
    clock_.advance(24 * 3600 + 1);
    EXPECT_EQ(send(request(-1, "", 1501, std::to_string(id) + "#" + second[2])),
              "2$1501$1102$IncorrectTransferCode");
}

TEST_F(OutsideAccountsTest, AccountRequestsAnswerTheCallersOwnAccount) {
    const LoginReply a = login();
    const std::int64_t id = std::stoll(a.row[0]);
    EXPECT_EQ(send(request(id, a.password, 602, "")), "1$602$1,1,0,1,5");
    EXPECT_EQ(send(request(id, a.password, 1800, "")), "2$1800$1200$PlayerNotEnding");
    EXPECT_EQ(send(request(id, a.password, 715, "Pixel#8")), "1$715$");
    EXPECT_EQ(send(request(id, a.password, 3003, "1")), "1$3003$-1&-1&" + std::to_string(id) + ";1;0;11;;0&");

    const auto renewed = split(send(request(id, a.password, 713, "")), '$');
    ASSERT_EQ(renewed.size(), 3u);
    EXPECT_EQ(renewed[2].size(), 16u);
    EXPECT_EQ(send(request(id, a.password, 602, "")), "2$602$1101$IncorrectRAPassword");
    EXPECT_EQ(send(request(id, renewed[2], 602, "")), "1$602$1,1,0,1,5");
}

}  // namespace
}  // namespace servertest
