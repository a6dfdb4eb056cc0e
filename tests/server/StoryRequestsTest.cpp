/*
 * Drives a running test server through its numbered requests and compares the complete reply text,
 * mostly for the records that describe a player's story progress. Each test starts from a login on
 * rules with a single story. Where a test needs progress it writes rows straight into the server's
 * database, then asks for the record and expects those rows in it. A reply is "1$number$data" on
 * success and "2$number$code$name" on refusal.
 */
#include "tests/server/ServerFixture.h"

#include "server/RecordTexts.h"

namespace servertest {
namespace {

// Rules with a fork, so the divergence record has something to say.
constexpr const char* kRules = R"({
  "new_account": { "diamonds": 1, "keys": 2, "skip_tickets": 0, "free_key": 1, "current_branch": 0, "unlock_branch": 11 },
  "stories": [ { "id": 1, "branches": [
      { "id": 0 }, { "id": 11, "unlock_keys": 0, "replay_keys": 1 },
      { "id": 12, "unlock_keys": 2, "replay_keys": 1, "forks": [12, 21] }, { "id": 21, "unlock_keys": 3, "replay_keys": 2 } ] } ],
  "notices": [ { "lang": 0, "text": "Hello" }, { "lang": 0, "text": "Bye" }, { "lang": 2, "text": "夜" } ]
})";

class StoryRequestsTest : public ServerFixture {
protected:
    void SetUp() override {
        // Assigned before the base SetUp so these rules are in place for what it builds; login()
        // needs the running server and so comes after.
        rulesJson_ = kRules;
        ServerFixture::SetUp();
        account_ = login();
        id_ = std::stoll(account_.row[0]);
    }
    std::string ask(int number, std::string_view params) {
        return send(request(id_, account_.password, number, params));
    }
    // Bypasses the request protocol. The lease ends with this function, so the connection is given
    // back before the next request is sent.
    void exec(const std::string& sql) {
        auto lease = server_->database().acquire();
        lease->exec(sql);
    }

    LoginReply account_;
    std::int64_t id_ = 0;
};

TEST_F(StoryRequestsTest, RecordsOfANewPlayer) {
    const std::string id = std::to_string(id_);
    struct Case {
        int number;
        std::string params;
        std::string data;
    };
    // In the 1100 reply a branch gives its id, unlock_keys, a number that is twice unlock_keys
    // here, and replay_keys: branch 21 with 3 and 2 becomes 21;3;6;2, and branch 0, which names no
    // keys, becomes 0;0;0;0.
    const std::vector<Case> cases{
        {900, "1", id + ";1;0;11;;0"},
        {1100, "1", "0;0;0;0#11;0;0;1#12;2;4;1#21;3;6;2"},
        {918, "1", "12;12;21"},
        {3001, "1#1", "-1&&-1&-1&-1&-1&0&-1"},
        {3002, "1#1", "-1&" + id + ";1;0;11;;0&-1&-1&-1&-1&0"},
        {1609, "", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.number, c.params), "1$" + std::to_string(c.number) + "$" + c.data);

    for (int number : {900, 1100, 918})
        EXPECT_EQ(ask(number, "9"), "2$" + std::to_string(number) + "$813$WrongArguments") << "unknown story";
    // A missing field is refused with 803, whereas a complete request naming an unknown story gets
    // 813.
    EXPECT_EQ(ask(3001, "1"), "2$3001$803$DataError") << "a field missing";
}

TEST_F(StoryRequestsTest, StoredProgressShowsInTheRecordTexts) {
    const std::string id = std::to_string(id_);
    // The third column is matched by the second request field: "1#1" shows questions 12 and 14,
    // "1#2" only 30. Answer 5 goes in before 3, yet the reply must list 12_3 first.
    exec("INSERT INTO paid_answers VALUES (" + id + ", 1, 1, 12, 5), (" + id + ", 1, 1, 12, 3), (" + id +
         ", 1, 1, 14, 1), (" + id + ", 1, 2, 30, 1)");
    exec("INSERT INTO favourability VALUES (" + id + ", 1, 10, '1;5_2;3'), (" + id + ", 1, 0, '1;0')");
    exec("INSERT INTO wallets VALUES (" + id + ", 1, 0, 1000), (" + id + ", 1, 10, 1500)");
    exec("INSERT INTO side_story_fragments VALUES (" + id + ", 1, 1, '1:0:0')");
    exec("INSERT INTO achievements VALUES (" + id + ", 1, 1101, 1)");
    exec("INSERT INTO branch_unlocks VALUES (" + id + ", 1, 12, 1, 'x')");
    // fork_index counts from 0, so value 23 replaces the second of the forks 12 and 21, and 918
    // answers 12;12;23.
    exec("INSERT INTO divergence (player_id, story_id, branch_id, fork_index, value) VALUES (" + id +
         ", 1, 12, 1, 23)");
    // An UPDATE is enough because the player's story record already exists after login.
    exec("UPDATE story_records SET current_branch = 12, unlock_branch = 21 WHERE player_id = " + id);

    EXPECT_EQ(ask(3001, "1#1"),
              "1$3001$12_3;12_5;14_1&0^1;0%10^1;5_2;3&-1&1;1:0:0&1;1101&-1&1&0;1000%10;1500");
    EXPECT_EQ(ask(3002, "1#2"), "1$3002$30_1&" + id + ";1;12;21;;0&-1&1;1:0:0&1;1101&-1&0");
    EXPECT_EQ(ask(918, "1"), "1$918$12;12;23");
}

TEST_F(StoryRequestsTest, TheFreeKeyComesBackAtTheNextHalfDay) {
    // Used at 16:00 game time (a key is spent from the free key first); it returns at midnight, not before.
    EXPECT_EQ(ask(803, "1"), "1$803$");
    EXPECT_EQ(ask(1609, ""), "1$1609$0");
    clock_.advance(7 * 3600 + 59 * 60);  // 23:59
    EXPECT_EQ(ask(1609, ""), "1$1609$0");
    clock_.advance(60);
    EXPECT_EQ(ask(1609, ""), "1$1609$1");
}

TEST_F(StoryRequestsTest, NoticesAnswerOnlyOnTheirOwnPort) {
    const std::string hello = server::hexUtf8("Hello");
    const auto notice = [&](std::string_view lang, std::uint16_t port) {
        return send(request(id_, account_.password, 1700, lang), port);
    };
    EXPECT_EQ(notice("0", server_->noticePort()), "1$1700$" + hello + ";" + server::hexUtf8("Bye"));
    // The bytes are written out here, so this case checks the encoding without relying on hexUtf8
    // itself.
    EXPECT_EQ(notice("2", server_->noticePort()), "1$1700$E5-A4-9C");
    // A language without notices is a success with empty data, not an error.
    EXPECT_EQ(notice("3", server_->noticePort()), "1$1700$");
    EXPECT_EQ(notice("0", server_->port()), "2$1700$810$FuncNotExist");
    EXPECT_EQ(send(request(id_, account_.password, 707, std::to_string(id_)), server_->noticePort()),
              "2$707$810$FuncNotExist");
    EXPECT_EQ(send(request(id_, "stale", 1700, "0"), server_->noticePort()),
              "2$1700$1101$IncorrectRAPassword");

    // A restart replaces the rules' notices without repeating them and keeps an operator's own.
    exec("INSERT INTO notices (lang, text) VALUES (0, 'Maintenance')");
    // There is no new login afterwards: the session from SetUp must survive the restart for the
    // next request to be answered.
    startServer();
    EXPECT_EQ(notice("0", server_->noticePort()),
              "1$1700$" + hello + ";" + server::hexUtf8("Bye") + ";" + server::hexUtf8("Maintenance"));
}

}  // namespace
}  // namespace servertest
