/*
 * Binds outside logins to players on a running server and checks the whole reply to each step:
 * reading a link (1503), inserting it (1504), moving it (1505), and taking an account over with a
 * claim (1501). A test logs players in for their id and password, then sends requests carrying a
 * signed token made at the fixture's clock. The server accepts such a token for one request, so
 * each step that should succeed needs a new one. Success replies begin with 1 and carry a payload;
 * refusals begin with 2 and carry a code and its name.
 */
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class OutsideAccountsTest : public ServerFixture {
protected:
    // Login type, id and a fresh token the provider signs for it.
    std::string outside(std::string_view type, std::string_view id) const {
        // Signed at the fixture's clock, not the system's, so a test that advances the clock also
        // decides which tokens and claims have run out.
        return std::string(type) + "#" + std::string(id) + "#" + TestLoginToken(id, clock_.now());
    }
    // The record is the third field of a success reply. A refusal has four fields, as in
    // 2$1503$825$TokenNotcorrect, and gives an empty vector; an id with no link, 1$1503$-1, gives
    // the one item -1.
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
    // A lambda rather than a string: a token kept and sent twice would be refused as used.
    auto fb = [&] { return outside("1", "fb.10001"); };

    // The order matters: -1 shows the id starts unlinked, the first insert links it to a, and b's
    // insert then fails with 818 because 1504 never replaces a link.
    EXPECT_EQ(send(request(idA, a.password, 1503, fb())), "1$1503$-1");
    EXPECT_EQ(send(request(idA, a.password, 1504, fb())), "1$1504$");
    EXPECT_EQ(send(request(idB, b.password, 1504, fb())), "2$1504$818$AlreadyBinded");

    // Read by the bound player itself: the record alone. Linked at 2027-01-15 16:00 game time: the
    // stamp counts the seconds to 2050-12-30 23:59:59.
    EXPECT_EQ(record(send(request(idA, a.password, 1503, fb()))),
              (std::vector<std::string>{a.row[0], std::to_string(2556057599 - 8 * 3600 - 1'800'000'000)}));
    // Read by another player: a claim on the bound account comes with it.
    const auto elsewhere = record(send(request(idB, b.password, 1503, fb())));
    // Three items instead of two: the bound player, the stamp and a claim of 16 characters. The
    // size is asserted first because the next checks index into the vector.
    ASSERT_EQ(elsewhere.size(), 3u);
    EXPECT_EQ(elsewhere[0], a.row[0]);
    EXPECT_EQ(elsewhere[2].size(), 16u);

    // An update moves the link.
    EXPECT_EQ(send(request(idB, b.password, 1505, fb())), "1$1505$");
    // Just the first item is compared: a is now the other player, so its reply would also carry a
    // claim.
    EXPECT_EQ(record(send(request(idA, a.password, 1503, fb())))[0], b.row[0]);

    // Only the one login type the game knows; every field there, none more.
    EXPECT_EQ(send(request(idB, b.password, 1504, outside("2", "fb.10001"))), "2$1504$819$IncorrectSdkType");
    EXPECT_EQ(send(request(idA, a.password, 1504, "1#")), "2$1504$803$DataError");
    // Three fields are present here, so the refusal comes from a login type that is not a number.
    // It gets 803 rather than the 825 of a bad token.
    EXPECT_EQ(send(request(idA, a.password, 1504, "x#id#00")), "2$1504$803$DataError");
    EXPECT_EQ(send(request(idA, a.password, 1504, fb() + "#extra")), "2$1504$803$DataError");
}

TEST_F(OutsideAccountsTest, APlainIdOrAForgedTokenIsRefusedAndChangesNothing) {
    const LoginReply a = login();
    const std::int64_t idA = std::stoll(a.row[0]);
    const LoginReply b = login();
    const std::int64_t idB = std::stoll(b.row[0]);
    ASSERT_EQ(send(request(idA, a.password, 1504, outside("1", "fb.7"))), "1$1504$");

    // One moment for all the tokens below, so that each forged one differs from an accepted one in
    // the respect its comment names.
    const auto now = clock_.now();
    const std::string used = TestLoginToken("fb.7", now);
    // Shows that b may read with a good token, so the refusals below are due to the forgeries. It
    // also spends this token for the replay further down.
    ASSERT_EQ(send(request(idB, b.password, 1503, "1#fb.7#" + used))[0], '1');
    // A complete key pair, but not the one the server checks against: the token signed with it is
    // well formed and still refused.
    const base::SigningKeys guessed = base::generateSigningKeys();
    std::string tampered = TestLoginToken("fb.7", now);
    // The last character becomes 0, or 1 if it already was 0, so the token is certain to change
    // while keeping its length.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    const std::string forged[] = {
        "1#fb.7#",                                                                      // an empty token
        "1#fb.7#" + TestLoginToken("fb.8", now),                                        // another user's
        "1#fb.7#" + TestLoginToken("fb.7", now, 600, "story-gameserver", "", guessed),  // another key
        "1#fb.7#" + tampered,                                                           // altered
        "1#fb.7#" + TestLoginToken("fb.7", now, -1),                                    // expired
        "1#fb.7#" + TestLoginToken("fb.7", now, 100 * 24 * 3600),                       // promises too much
        "1#fb.7#" + TestLoginToken("fb.7", now, 600, "another-game"),                   // for another server
    };
    // 1503 would give b a claim on a's account and 1505 would move the link to b, so both must
    // refuse each forgery.
    for (const std::string& params : forged)
        for (int number : {1503, 1505})
            EXPECT_EQ(send(request(idB, b.password, number, params)),
                      "2$" + std::to_string(number) + "$825$TokenNotcorrect")
                << number << " " << params;
    EXPECT_EQ(send(request(idB, b.password, 1503, "1#fb.7#" + used)), "2$1503$825$TokenNotcorrect")
        << "replayed";
    // Two fields, hence 803. The first forgery ends in # and so has a third field, though empty,
    // which is why it gets 825 instead.
    EXPECT_EQ(send(request(idB, b.password, 1503, "1#fb.7")), "2$1503$803$DataError") << "the id alone";
    // Read with a new token after all the 1505 attempts: a is still the bound player.
    EXPECT_EQ(record(send(request(idA, a.password, 1503, outside("1", "fb.7"))))[0], a.row[0])
        << "the link stayed";
    // The bound player's account is never read by naming it.
    EXPECT_EQ(send(request(idB, b.password, 707, a.row[0])), "2$707$805$WrongPlayerId");
}

TEST_F(OutsideAccountsTest, AClaimMovesADeviceToTheBoundPlayerOnceAndExpires) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);
    ASSERT_EQ(send(request(id, owner.password, 1504, outside("1", "fb.42"))), "1$1504$");

    // A device with no account reads the record with the user's token.
    const auto first = record(send(request(-1, "", 1503, outside("1", "fb.42"))));
    ASSERT_EQ(first.size(), 3u);
    // A claim is redeemed like a transfer code: the account's id, #, then the code.
    const std::string takeOver = std::to_string(id) + "#" + first[2];
    // Sent as player -1 with no password, so the claim is the only proof the server gets.
    const auto taken = split(send(request(-1, "", 1501, takeOver)), '$');
    ASSERT_EQ(taken[0], "1");
    EXPECT_EQ(send(request(-1, "", 1501, takeOver)), "2$1501$1102$IncorrectTransferCode") << "claimed once";
    // The payload has two parts joined by &; the second is a session that serves as the account's
    // password from here on.
    const auto parts = split(taken[2], '&');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(send(request(id, parts[1], 707, owner.row[0]))[0], '1')
        << "the claim's session reads the account";

    // A claim not used within the transfer-code lifetime is refused.
    const auto second = record(send(request(-1, "", 1503, outside("1", "fb.42"))));
    ASSERT_EQ(second.size(), 3u);
    // 86401 seconds, one more than a day. The claim was never used, so its age alone explains the
    // refusal.
    clock_.advance(24 * 3600 + 1);
    EXPECT_EQ(send(request(-1, "", 1501, std::to_string(id) + "#" + second[2])),
              "2$1501$1102$IncorrectTransferCode");
}

// A claim stands beside the owner's transfer code: neither replaces the other.
TEST_F(OutsideAccountsTest, AClaimLeavesTheOwnersTransferCodeAlone) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);
    ASSERT_EQ(send(request(id, owner.password, 1504, outside("1", "fb.42"))), "1$1504$");
    // The code is issued before the claim is made. In the other order, a claim that overwrote the
    // code would go unnoticed.
    const auto issued = split(send(request(id, owner.password, 1500, "")), '$');
    ASSERT_EQ(issued.size(), 3u);
    const auto claim = record(send(request(-1, "", 1503, outside("1", "fb.42"))));
    ASSERT_EQ(claim.size(), 3u);
    EXPECT_NE(claim[2], issued[2]);
    EXPECT_EQ(split(send(request(-1, "", 1501, std::to_string(id) + "#" + issued[2])), '$')[0], "1")
        << "the owner's code still opens the account";
}

TEST_F(OutsideAccountsTest, AccountRequestsAnswerTheCallersOwnAccount) {
    const LoginReply a = login();
    const std::int64_t id = std::stoll(a.row[0]);
    EXPECT_EQ(send(request(id, a.password, 602, "")), "1$602$1,1,0,1,5");
    EXPECT_EQ(send(request(id, a.password, 1800, "")), "2$1800$1200$PlayerNotEnding");
    EXPECT_EQ(send(request(id, a.password, 715, "Pixel 8")), "1$715$");
    EXPECT_EQ(send(request(id, a.password, 715, "Pixel#8")), "2$715$803$DataError") << "a field too many";
    EXPECT_EQ(send(request(id, a.password, 3003, "1")), "1$3003$-1&-1&" + std::to_string(id) + ";1;0;11;;0&");

    // 713 replaces the password: the old one is refused with 1101 at once, and the new one gets
    // the same answer to 602 as before.
    const auto renewed = split(send(request(id, a.password, 713, "")), '$');
    ASSERT_EQ(renewed.size(), 3u);
    EXPECT_EQ(renewed[2].size(), 16u);
    EXPECT_EQ(send(request(id, a.password, 602, "")), "2$602$1101$IncorrectRAPassword");
    EXPECT_EQ(send(request(id, renewed[2], 602, "")), "1$602$1,1,0,1,5");
}

// One signed token serves one request, whatever its number: seen on the wire, it binds nothing
// and claims nothing more. A resend of that request with its request token gets the first reply.
TEST_F(OutsideAccountsTest, ATokenServesOneRequestOfAnyNumberAndAResendGetsItsReply) {
    const LoginReply owner = login();
    const std::int64_t id = std::stoll(owner.row[0]);
    // Puts the request token, after a #, just before the first $ of the plain request. Two calls
    // with equal arguments therefore make a resend.
    auto tokened = [&](std::int64_t player, const std::string& password, int number,
                       const std::string& params, const std::string& requestToken) {
        std::string plain = request(player, password, number, params);
        plain.insert(plain.find('$'), "#" + requestToken);
        return send(plain);
    };
    // Kept as a string on purpose: the checks below send this same signed token again and again.
    const std::string read = outside("1", "fb.9");
    EXPECT_EQ(tokened(id, owner.password, 1503, read, "t-read"), "1$1503$-1");
    EXPECT_EQ(tokened(id, owner.password, 1503, read, "t-read"), "1$1503$-1") << "a resend";
    for (int number : {1504, 1505})
        EXPECT_EQ(send(request(id, owner.password, number, read)),
                  "2$" + std::to_string(number) + "$825$TokenNotcorrect")
            << number;
    // Same number, player and signed token, but another request token: this counts as a new
    // request, not a resend, and is refused.
    EXPECT_EQ(tokened(id, owner.password, 1503, read, "t-other"), "2$1503$825$TokenNotcorrect");

    const std::string bind = outside("1", "fb.9");
    EXPECT_EQ(tokened(id, owner.password, 1504, bind, "t-bind"), "1$1504$");
    EXPECT_EQ(tokened(id, owner.password, 1504, bind, "t-bind"), "1$1504$") << "a resend, not 818";
    EXPECT_EQ(send(request(-1, "", 1503, bind)), "2$1503$825$TokenNotcorrect") << "no claim from it";
    // Another player, with a valid session of its own, tries to move the link using the token the
    // owner has already spent.
    const LoginReply thief = login();
    EXPECT_EQ(send(request(std::stoll(thief.row[0]), thief.password, 1505, bind)),
              "2$1505$825$TokenNotcorrect");
    EXPECT_EQ(record(send(request(id, owner.password, 1503, outside("1", "fb.9"))))[0], owner.row[0]);
}

}  // namespace
}  // namespace servertest
