/*
 * Drives the story-record requests of a running server as a client would and compares replies,
 * mostly whole, with literal text. A fixture supplies small story rules, one logged-in player and
 * helpers that build requests and expected replies. The tests write records with one request
 * number and read them back with others, so they pin both the stored state and its wire format.
 * Some tests also plant rows or grant keys directly through the server's database to reach states
 * quickly.
 */
#include "tests/server/ServerFixture.h"

#include "server/Admin.h"

namespace servertest {
namespace {

// Branch 12 has two forks (fork 0 counts from 10, fork 1 from 20); side story 1 opens with branch 12.
constexpr const char* kRules = R"({
  "new_account": { "diamonds": 1, "keys": 2, "skip_tickets": 0, "free_key": 1, "current_branch": 0, "unlock_branch": 11 },
  "stories": [ { "id": 1, "branches": [
      { "id": 0 }, { "id": 11, "unlock_keys": 0, "replay_keys": 1 },
      { "id": 12, "unlock_keys": 2, "replay_keys": 1, "forks": [10, 20] } ],
    "side_stories": [ { "id": 1, "branch": 12, "fragments": 3 }, { "id": 2, "branch": 12 } ] } ]
})";

class StoryRecordRequests : public ServerFixture {
protected:
    // The rules text has to be set before the base SetUp, and login() needs the server to be up,
    // so this order matters. The new player starts with the free key and 2 keys, which the unlock
    // tests count on.
    void SetUp() override {
        rulesJson_ = kRules;
        ServerFixture::SetUp();
        account_ = login();
        id_ = std::stoll(account_.row[0]);
    }
    // Sends a request under the session of account_, so that field must hold the latest login: an
    // older password is refused. A token goes in as "#token" just before the first '$' of the
    // plain request; without one the request is left as it was built.
    std::string ask(int number, std::string_view params, std::string_view token = "") {
        std::string plain = request(id_, account_.password, number, params);
        if (!token.empty()) plain.insert(plain.find('$'), "#" + std::string(token));
        return send(plain);
    }
    static std::string ok(int number, std::string_view data = "") {
        return "1$" + std::to_string(number) + "$" + std::string(data);
    }
    // The error carries both code and name, as in "813$WrongArguments", giving
    // "2$913$813$WrongArguments".
    static std::string refused(int number, std::string_view error) {
        return "2$" + std::to_string(number) + "$" + std::string(error);
    }

    LoginReply account_;
    std::int64_t id_ = 0;
};

TEST_F(StoryRecordRequests, BranchEndRecordsComeBackAfterARestart) {
    EXPECT_EQ(ask(1000, "1#0^1101;5_1102;-2%11^1101;7"), ok(1000));
    EXPECT_EQ(ask(916, "StoryOne#0;1000%11;1500"), ok(916));
    EXPECT_EQ(ask(919, "12;11"), ok(919));
    EXPECT_EQ(ask(919, "12;11"), ok(919)) << "setting the same value again is harmless";
    EXPECT_EQ(ask(908, "1#11#1101"), ok(908));
    EXPECT_EQ(ask(908, "1#12#1101"), ok(908)) << "a repeat succeeds and records nothing";
    EXPECT_EQ(ask(1201, "1#1#3%1_2;4%1"), ok(1201));
    EXPECT_EQ(ask(913, "1#2"), refused(913, "813$WrongArguments")) << "story 1 has no chapter 2";
    EXPECT_EQ(ask(913, "1#1"), ok(913));

    startServer();
    // Logging in again issues a new password, and ask() reads it from account_; dropping the
    // assignment would make the requests below fail.
    account_ = login(id_, account_.deviceSecret);
    // The '&' fields gather what the single requests below return one by one: the second is the
    // text saved by 1000, the fifth the 908 record and the last the 916 pairs. Here -1 stands for
    // a field with nothing recorded.
    EXPECT_EQ(ask(3001, "1#1"), ok(3001, "-1&0^1101;5_1102;-2%11^1101;7&-1&-1&11;1101&-1&1&0;1000%11;1500"));
    EXPECT_EQ(ask(917, ""), ok(917, "0;1000%11;1500"));
    EXPECT_EQ(ask(1001, "1"), ok(1001, "0^1101;5_1102;-2%11^1101;7"));
    // Branch 12 comes with a value for each fork: fork 0 was set to 11, while fork 1 still shows
    // its base, 20.
    EXPECT_EQ(ask(918, "1"), ok(918, "12;11;20"));
    EXPECT_EQ(ask(909, "1"), ok(909, "11;1101"));
    EXPECT_EQ(ask(1003, "1#1"), ok(1003, "-1"));
    EXPECT_EQ(ask(911, "1#1"), ok(911, "1"));
    EXPECT_EQ(ask(911, "1#0"), ok(911, "0"));
    EXPECT_EQ(ask(910, "1"), ok(910, "1"));

    // A later branch end replaces its own branch's entries only.
    EXPECT_EQ(ask(916, "StoryOne#11;200"), ok(916));
    EXPECT_EQ(ask(917, ""), ok(917, "0;1000%11;200"));
}

// Every branch of the story with a full cast, far past 512 bytes, is taken; a text past what the
// story can hold is refused before it is read.
TEST_F(StoryRecordRequests, AWholeStorysRecordsFitTheirCaps) {
    auto cast = [](int characters, std::string_view points) {
        std::string pairs;
        for (int c = 0; c < characters; ++c)
            pairs += (c ? "_" : "") + std::to_string(1101 + c) + ";" + std::string(points);
        return pairs;
    };
    // One branch with 30 characters at the longest 32-bit value takes 511 characters, so the three
    // branches together go well past 512.
    const std::string full =
        "0^" + cast(30, "-2147483648") + "%11^" + cast(30, "12") + "%12^" + cast(30, "7");
    ASSERT_GT(full.size(), 512u);
    EXPECT_EQ(ask(1000, "1#" + full), ok(1000));
    EXPECT_EQ(ask(1001, "1"), ok(1001, full));
    // Only the third '$' field, the error code, is compared here.
    EXPECT_EQ(split(ask(1000, "1#" + full + "%" + std::string(4000, '1')), '$')[2], "803");

    std::string choices;
    for (int part = 1; part <= 80; ++part) choices += (part > 1 ? ";" : "") + std::to_string(part) + "%1_2_3";
    ASSERT_GT(choices.size(), 512u);
    EXPECT_EQ(ask(1201, "1#1#" + choices), ok(1201));
    EXPECT_EQ(split(ask(1201, "1#1#" + choices + ";" + std::string(4000, '1')), '$')[2], "803");
}

TEST_F(StoryRecordRequests, MalformedOrUnknownRecordsAreRefusedWhole) {
    struct Case {
        int number;
        const char* params;
    };
    // Each entry has the right number of '#' fields but bad content: unknown ids, a character or
    // branch listed twice, text where a number belongs, or a fork value outside its range. For
    // 919, 5 lies below fork 0's base of 10, 30 belongs to neither fork, and branch 11 has no
    // forks. Some entries start with a valid pair, which the reads after the loop rely on.
    const std::vector<Case> cases{
        {1000, "1#11^1101;x"},
        {1000, "1#11^1101;5%13^1101;1"},
        {1000, "1#11^;5"},
        {1000, "1#11^1101;5_1101;6"},
        {1000, "1#11"},
        {1000, "9#11^1101;5"},
        {916, "StoryOne#11;abc"},
        {916, "StoryOne#11;5%11;6"},
        {916, "StoryOne#0;5%13;6"},
        {916, "StoryTwo#11;5"},
        {919, "12"},
        {919, "12;30"},
        {919, "12;5"},
        {919, "11;0"},
        {919, "13;1"},
        {919, "12;-1"},
        {1201, "1#1#3%x"},
        {1201, "1#1#3"},
        {1201, "1#7#3%1"},
        {908, "9#1#1101"},
        {920, "3"},
        {922, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.number, c.params), refused(c.number, "813$WrongArguments"))
            << c.number << " " << c.params;
    // A wrong number of fields gives 803, unlike the 813 for bad content in the right number of
    // fields.
    EXPECT_EQ(ask(908, "1#1"), refused(908, "803$DataError")) << "a field missing";
    EXPECT_EQ(ask(908, "1#11#1101#1"), refused(908, "803$DataError")) << "a field too many";
    // Nothing of the first good entry before a bad one was kept.
    EXPECT_EQ(ask(917, ""), ok(917, "-1"));
    EXPECT_EQ(ask(1001, "1"), ok(1001, ""));
    // With nothing stored, both forks read as their base values, 10 and 20.
    EXPECT_EQ(ask(918, "1"), ok(918, "12;10;20"));
}

TEST_F(StoryRecordRequests, SideStoriesOpenWithTheirBranchAndUnlockOnce) {
    // The reply is "1" both while the branch is locked and after the side story is unlocked; "0"
    // appears only in between, when it can be unlocked.
    EXPECT_EQ(ask(922, "1"), ok(922, "1")) << "branch 12 is still locked";
    EXPECT_EQ(ask(920, "1"), refused(920, "1106$SideStoryNotEnoughMinMainState"));
    EXPECT_EQ(ask(901, "1#12#0"), ok(901));
    EXPECT_EQ(ask(922, "1"), ok(922, "0"));

    EXPECT_EQ(ask(920, "1", "tok-1"), ok(920));
    EXPECT_EQ(ask(920, "1", "tok-1"), ok(920)) << "a resend after a lost reply";
    // A different token marks a new attempt, so the existing unlock is reported instead of the
    // earlier success being repeated.
    EXPECT_EQ(ask(920, "1", "tok-2"), refused(920, "1105$SideStoryUnlocked"));
    EXPECT_EQ(ask(922, "1"), ok(922, "1"));
    EXPECT_EQ(ask(905, "1"), ok(905, "1"));

    // The empty records are made once, and keep an unlock.
    EXPECT_EQ(ask(907, "1"), ok(907, "1;3;1;0%2;0;0;0")) << "every side story of the rules";
    EXPECT_EQ(ask(912, "1"), ok(912));
    EXPECT_EQ(ask(912, "1"), ok(912));
    EXPECT_EQ(ask(907, "1"), ok(907, "1;3;1;0%2;0;0;0"));
    EXPECT_EQ(ask(1007, "1"), ok(1007, "0"));
    {
        // The row is planted directly, with marks 1:0:1 for the three fragments; 1007 then counts
        // the ones and answers 2. The block gives the lease back before the next request.
        auto lease = server_->database().acquire();
        lease->exec("INSERT INTO side_story_fragments VALUES (" + std::to_string(id_) + ", 1, 2, '1:0:1')");
    }
    EXPECT_EQ(ask(1007, "1"), ok(1007, "2"));
    EXPECT_EQ(ask(907, "1"), ok(907, "1;3;1;0%2;0;0;0"))
        << "the fragments a side story holds, not those found";
}

TEST_F(StoryRecordRequests, AFragmentFoundIsRecordedOnceAndComesBackWithThePlayState) {
    EXPECT_EQ(ask(924, "1#2"), ok(924));
    EXPECT_EQ(ask(924, "1#2"), ok(924)) << "found again: nothing changes";
    EXPECT_EQ(ask(924, "1#3"), ok(924));
    // Side story 1 has fragments 1 to 3, so 4 and 0 fall outside; side story 2 has none, and side
    // story 9 does not exist.
    for (const char* bad : {"1#4", "1#0", "2#1", "9#1", "1#x"})
        EXPECT_EQ(ask(924, bad), refused(924, "813$WrongArguments")) << bad;
    EXPECT_EQ(ask(924, "1"), refused(924, "803$DataError"));
    // Fragments 2 and 3 were found, so the marks read 0:1:1, and the repeated find of 2 adds
    // nothing to the count.
    EXPECT_EQ(split(split(ask(3001, "1#1"), '$')[2], '&')[3], "1;0:1:1");
    EXPECT_EQ(ask(1007, "1"), ok(1007, "2"));
}

// A fork raised from unlockable (x1) to unlocked (x2) is paid by the unlock of its branch that follows.
TEST_F(StoryRecordRequests, AForkUnlockIsChargedByTheUnlockThatFollows) {
    ASSERT_EQ(ask(901, "1#12#0"), ok(901));  // the free key and 1 of 2 keys: 1 key left
    {
        auto lease = server_->database().acquire();
        lease->exec("INSERT INTO divergence VALUES (" + std::to_string(id_) + ", 1, 12, 0, 11, NULL)");
    }
    const std::string id = std::to_string(id_);
    // The raise is accepted but only noted as owed. The unlock that follows needs 2 keys and finds
    // 1, so it fails and drops the raise, which must then be sent again before another try.
    EXPECT_EQ(ask(919, "12;12"), ok(919));
    EXPECT_EQ(ask(918, "1"), ok(918, "12;11;20")) << "owed: still unlockable";
    EXPECT_EQ(ask(901, "1#12#0"), refused(901, "1001$NotEnoughKey"));
    EXPECT_EQ(ask(919, "12;12"), ok(919)) << "the raise was taken back: it is owed again";
    EXPECT_EQ(ask(901, "1#12#0", "fork-1"), refused(901, "1001$NotEnoughKey"));
    EXPECT_EQ(ask(918, "1"), ok(918, "12;11;20"));

    server::Admin admin(server_->database(), server_->rules(), clock_);
    ASSERT_TRUE(admin.grant(id_, server::Currency::Key, false, 4));  // 5 keys
    EXPECT_EQ(ask(919, "12;12"), ok(919));
    EXPECT_EQ(ask(919, "12;12"), ok(919)) << "a resend while owed";
    // The last field is now 1, which doubles the price from 2 keys to 4. The resend with the same
    // token must not charge again, or the balance checked at the end would not be 1.
    EXPECT_EQ(ask(901, "1#12#1", "fork-2"), ok(901));
    EXPECT_EQ(ask(901, "1#12#1", "fork-2"), ok(901)) << "a resend with its token";
    EXPECT_EQ(ask(918, "1"), ok(918, "12;12;20"));
    EXPECT_EQ(ask(901, "1#12#1"), ok(901)) << "nothing owed: no charge";
    // Moving from 12 to 13 leaves nothing owed, so the unlock after it succeeds without taking the
    // last key.
    EXPECT_EQ(ask(919, "12;13"), ok(919)) << "cleared is no unlock";
    EXPECT_EQ(ask(901, "1#12#0"), ok(901));
    auto lease = server_->database().acquire();
    auto keys = lease->prepare("SELECT free + paid FROM currencies WHERE kind = 'key' AND player_id = " + id);
    ASSERT_TRUE(keys.step());
    EXPECT_EQ(keys.integer(0), 1) << "one voiced fork unlock of 2 keys: 4 of 5";
}

}  // namespace
}  // namespace servertest
