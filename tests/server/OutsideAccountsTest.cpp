#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

class OutsideAccountsTest : public ServerFixture {};

TEST_F(OutsideAccountsTest, LinksAreRecordedInsertedOnceAndMoved) {
    const LoginReply a = login();
    const LoginReply b = login();
    const std::int64_t idA = std::stoll(a.row[0]);
    const std::int64_t idB = std::stoll(b.row[0]);

    EXPECT_EQ(send(request(idA, a.password, 1503, "1#fb.10001")), "1$1503$-1");
    EXPECT_EQ(send(request(idA, a.password, 1504, "1#fb.10001")), "1$1504$");
    EXPECT_EQ(send(request(idB, b.password, 1504, "1#fb.10001")), "2$1504$818$AlreadyBinded");

    // Linked at 2027-01-15 16:00 game time: the stamp counts the seconds to 2050-12-30 23:59:59.
    const auto linked = split(split(send(request(idB, b.password, 1503, "1#fb.10001")), '$')[2], ';');
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0], a.row[0]);
    EXPECT_EQ(linked[1], std::to_string(2556057599 - 8 * 3600 - 1'800'000'000));

    // Another login type is another account; an update moves the link.
    EXPECT_EQ(send(request(idB, b.password, 1503, "2#fb.10001")), "1$1503$-1");
    EXPECT_EQ(send(request(idB, b.password, 1505, "1#fb.10001")), "1$1505$");
    EXPECT_EQ(split(split(send(request(idA, a.password, 1503, "1#fb.10001")), '$')[2], ';')[0], b.row[0]);

    EXPECT_EQ(send(request(idA, a.password, 1504, "1#")), "2$1504$813$WrongArguments");
    EXPECT_EQ(send(request(idA, a.password, 1504, "x#id")), "2$1504$813$WrongArguments");
    EXPECT_EQ(send(request(idA, "", 1503, "1#fb.10001")), "2$1503$1101$IncorrectRAPassword");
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
