/*
 * Sends numbered economy requests to a test server as a logged-in player and checks the reply, the
 * stored balances and the ledger. The fixture builds each request with ask() or data(), reads
 * balances back by SQL into a Wallet, and sums the ledger rows into a second Wallet, so one
 * comparison shows whether each change was recorded. Replies are '$'-separated: "1", the number
 * and the data on success, or "2", the number, an error code and its name on refusal. setWallet()
 * and exec() prepare the state before the requests run. The tests share the fixture's account,
 * draw seed and clock, and several move the clock forward to reach another game day.
 */
#include "tests/server/ServerFixture.h"

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "server/Admin.h"
#include "server/Purchases.h"
#include "server/RecordTexts.h"
#include "server/Rewards.h"

namespace servertest {
namespace {

// The shipped rules: new accounts hold 20 diamonds, 3 keys, 1 skip ticket and the free key;
// branch 11 is unlocked, branch 12 costs 2 keys (replay 1), chapter 1's unlimited replay 6 keys.
class EconomyRequestsTest : public ServerFixture {
protected:
    // The base set-up has to come first, because it makes the server that the next lines use. The
    // fixed seed makes the card draws repeat from run to run.
    void SetUp() override {
        ServerFixture::SetUp();
        server_->seedDraws(7);
        newAccount();
    }
    // Replaces the current account, so later calls to ask(), wallet() and ledger() all speak of
    // the new player. The id is the first field of the login row.
    void newAccount() {
        account_ = login();
        id_ = std::stoll(account_.row[0]);
    }
    // Builds the request for the current player and sends it. A token goes in just before the
    // first '$', as one more '#' field of the part ahead of the parameters. It reads the account
    // without changing it, so several threads may call it at once as long as none calls
    // newAccount().
    std::string ask(int number, std::string_view params, std::string_view token = "") {
        std::string plain = request(id_, account_.password, number, params);
        if (!token.empty()) plain.insert(plain.find('$'), "#" + std::string(token));
        return send(plain);
    }
    // For requests that should succeed: a refusal is recorded as a test failure, but the test goes
    // on. The data is the third part of the reply, and a reply that does not split into exactly
    // three parts gives an empty text.
    std::string data(int number, std::string_view params = "") {
        const auto reply = split(ask(number, params), '$');
        EXPECT_EQ(reply[0], "1") << number << " " << params;
        return reply.size() == 3 ? reply[2] : "";
    }
    // Reads the first column of the first row. A query with no row gives -1, which keeps a missing
    // row apart from a stored 0.
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }
    // Changes the database directly, past the server's own checks. A balance changed this way
    // needs its own ledger row, or the comparisons of wallet() with ledger() fail.
    void exec(const std::string& sql) {
        auto lease = server_->database().acquire();
        lease->exec(sql);
    }
    // The order of the fields matters, since the tests fill a Wallet by position: {2, 3, 0, 0, 0,
    // 0} is 2 free and 3 paid diamonds. Skip tickets and the free key have one figure each, and
    // only the free part of the skip tickets is counted here.
    struct Wallet {
        std::int64_t diamondFree = 0, diamondPaid = 0, keyFree = 0, keyPaid = 0, skipTickets = 0, freeKey = 0;
        bool operator==(const Wallet&) const = default;
    };
    // Moves the account to `w` as an operator would, so the ledger explains it.
    void setWallet(const Wallet& w) {
        // Grants are changes, not totals, so the present balances are read first. Going from 20
        // diamonds to 4 is a grant of -16.
        const Wallet now = wallet();
        server::Admin admin(server_->database(), server_->rules(), clock_);
        const std::vector<std::tuple<server::Currency, bool, std::int64_t>> changes{
            {server::Currency::Diamond, false, w.diamondFree - now.diamondFree},
            {server::Currency::Diamond, true, w.diamondPaid - now.diamondPaid},
            {server::Currency::Key, false, w.keyFree - now.keyFree},
            {server::Currency::Key, true, w.keyPaid - now.keyPaid},
            {server::Currency::SkipTicket, false, w.skipTickets - now.skipTickets}};
        for (const auto& [currency, paid, change] : changes)
            ASSERT_TRUE(admin.grant(id_, currency, paid, change));
        // The free key has its own table and is not among the currencies granted above, so its
        // amount and the ledger row that explains it are written together here.
        if (w.freeKey != now.freeKey) {
            const std::string id = std::to_string(id_);
            exec(
                "UPDATE free_keys SET amount = " + std::to_string(w.freeKey) + " WHERE player_id = " + id +
                "; INSERT INTO ledger (player_id, currency, free_change, paid_change, request, reason, at) VALUES (" +
                id + ", 'free_key', " + std::to_string(w.freeKey - now.freeKey) + ", 0, 0, 'admin', 0)");
        }
        // Reads the balances back, so that a test does not go on to measure charges from a wrong
        // starting point.
        ASSERT_EQ(wallet(), w);
    }
    // Puts the six balances together from one query each. They are separate reads, so the result
    // is exact only when no request for this player is running. A balance without a row shows as
    // -1.
    Wallet wallet() {
        const std::string id = std::to_string(id_);
        auto part = [&](const char* column, const char* kind) {
            return scalar(std::string("SELECT ") + column + " FROM currencies WHERE kind = '" + kind +
                          "' AND player_id = " + id);
        };
        return {part("free", "diamond"),     part("paid", "diamond"),
                part("free", "key"),         part("paid", "key"),
                part("free", "skip_ticket"), scalar("SELECT amount FROM free_keys WHERE player_id = " + id)};
    }
    // The balances the ledger's rows add up to.
    Wallet ledger() {
        // The sum over no rows is NULL in SQL, so coalesce turns it into 0 for a currency that has
        // no ledger row yet. The starting balances count too: a new account matches its ledger
        // only if its first diamonds and keys are recorded.
        const std::string id = std::to_string(id_);
        auto sum = [&](const char* column, const char* kind) {
            return scalar(std::string("SELECT coalesce(sum(") + column +
                          "), 0) FROM ledger WHERE currency = '" + kind + "' AND player_id = " + id);
        };
        return {sum("free_change", "diamond"),     sum("paid_change", "diamond"),
                sum("free_change", "key"),         sum("paid_change", "key"),
                sum("free_change", "skip_ticket"), sum("free_change", "free_key")};
    }

    // Both are set by newAccount(), and the password in the login reply goes into each request
    // that ask() builds.
    LoginReply account_;
    std::int64_t id_ = 0;
};

// Runs a table of spends, each with balances before and after. A spend takes the free key first,
// then free units, then paid ones: with 1 free key, 1 free and 5 paid keys, spending 3 leaves 4
// paid. Voice doubles an unlock, so branch 12 costs 4 keys voiced, or 2 plain and 2 more when
// voice is added later. A refused spend must leave the balances as they were.
TEST_F(EconomyRequestsTest, EachSpendWithEnoughAndShort) {
    // Makes branch 12 unlocked without charging for it, so a replay case measures the replay price
    // alone.
    const std::string kUnlocked12 = "INSERT INTO branch_unlocks VALUES (%, 1, 12, 0, '')";
    struct Step {
        int number;
        std::string params;
        int error;  // 0: success
    };
    // The steps run in order on one account, so a later step can rely on what an earlier one
    // bought. The balances are compared once, after the last step.
    struct Case {
        std::string name;
        Wallet before;
        std::string setup;  // SQL, "%" stands for the player id
        std::vector<Step> steps;
        Wallet after;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"voice doubles the unlock", {0, 0, 2, 2, 0, 0}, "", {{901, "1#12#1", 0}}, {0, 0, 0, 0, 0, 0}},
        {"voice unlock short", {0, 0, 3, 0, 0, 0}, "", {{901, "1#12#1", 1001}}, {0, 0, 3, 0, 0, 0}},
        {"voiced twice is charged once", {0, 0, 5, 0, 0, 0}, "", {{901, "1#12#1", 0}, {901, "1#12#1", 0}},
         {0, 0, 1, 0, 0, 0}},
        {"voiced after plain pays the difference",
         {0, 0, 4, 0, 0, 0},
         "",
         {{901, "1#12#0", 0}, {901, "1#12#1", 0}, {901, "1#12#1", 0}, {901, "1#12#0", 0}},
         {0, 0, 0, 0, 0, 0}},
        {"voiced after plain short", {0, 0, 3, 0, 0, 0}, "", {{901, "1#12#0", 0}, {901, "1#12#1", 1001}},
         {0, 0, 1, 0, 0, 0}},
        {"free key first, then free, then paid", {0, 0, 1, 5, 0, 1}, "", {{803, "3", 0}}, {0, 0, 0, 4, 0, 0}},
        {"replay takes the free key", {0, 0, 3, 0, 0, 1}, kUnlocked12, {{915, "1#12#0", 0}}, {0, 0, 3, 0, 0, 0}},
        {"voiced replay short", {0, 0, 1, 0, 0, 0}, kUnlocked12, {{915, "1#12#1", 1001}}, {0, 0, 1, 0, 0, 0}},
        {"a replay priced 0 is free with voice", {0, 0, 0, 0, 0, 0}, "", {{915, "1#11#1", 0}}, {0, 0, 0, 0, 0, 0}},
        {"unlimited replay makes replay and unlock free",
         {0, 0, 0, 0, 0, 0},
         "INSERT INTO unlimited_replays VALUES (%, 1, 1, 0)",
         {{915, "1#11#1", 0}, {901, "1#12#1", 0}},
         {0, 0, 0, 0, 0, 0}},
        {"replay of a locked branch", {0, 0, 5, 0, 0, 0}, "", {{915, "1#12#0", 813}}, {0, 0, 5, 0, 0, 0}},
        {"revival at 5 diamonds", {3, 2, 0, 0, 0, 0}, "", {{921, "", 0}}, {0, 0, 0, 0, 0, 0}},
        {"revival at 4 diamonds", {4, 0, 0, 0, 0, 0}, "", {{921, "", 1000}}, {4, 0, 0, 0, 0, 0}},
        {"voice in play", {0, 0, 1, 0, 0, 0}, "", {{923, "", 0}, {923, "", 1001}}, {0, 0, 0, 0, 0, 0}},
        {"skip ticket", {0, 0, 0, 0, 1, 0}, "", {{1006, "", 0}, {1006, "", 1002}}, {0, 0, 0, 0, 0, 0}},
        {"a paid answer twice is charged once",
         {6, 0, 0, 0, 0, 0},
         "",
         {{1002, "1#5_2", 0}, {1002, "1#5_2", 0}},
         {1, 0, 0, 0, 0, 0}},
        {"a paid answer short", {4, 0, 0, 0, 0, 0}, "", {{1002, "1#5_2", 1000}}, {4, 0, 0, 0, 0, 0}},
        {"an answer with no price",
         {9, 0, 0, 0, 0, 0},
         "",
         {{1002, "1#5_1", 813}, {1002, "1#52", 813}},
         {9, 0, 0, 0, 0, 0}},
        {"spends below 1",
         {9, 0, 9, 0, 0, 0},
         "",
         {{802, "0", 813}, {803, "-2", 813}, {802, "x", 813}},
         {9, 0, 9, 0, 0, 0}},
        {"diamonds free before paid",
         {2, 3, 0, 0, 0, 0},
         "",
         {{802, "4", 0}, {802, "2", 1000}},
         {0, 1, 0, 0, 0, 0}},
        {"the client cannot add diamonds", {0, 0, 0, 0, 0, 0}, "", {{800, "50", 0}}, {0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh account for each case keeps the unlocks, answers and ledger rows of one case out
        // of the next.
        newAccount();
        setWallet(c.before);
        if (!c.setup.empty()) {
            std::string sql = c.setup;
            // Only the first '%' is replaced, so a setup text must hold exactly one. A text
            // without any would make replace() throw.
            sql.replace(sql.find('%'), 1, std::to_string(id_));
            exec(sql);
        }
        for (const auto& s : c.steps) {
            // On a refusal the error code is the third part, as in
            // "2$803$814$ClientServerDataNotMatch".
            const auto reply = split(ask(s.number, s.params), '$');
            if (s.error == 0)
                EXPECT_EQ(reply[0], "1") << s.number << " " << s.params;
            else
                EXPECT_EQ(reply[2], std::to_string(s.error)) << s.number << " " << s.params;
        }
        // The same expected Wallet is checked against the stored balances and against the ledger's
        // sums, so a charge without its row fails, and so does a row without its charge.
        EXPECT_EQ(wallet(), c.after);
        EXPECT_EQ(ledger(), c.after) << "the ledger explains every change";
    }
}

// The key state's third field is what a voiced unlock of the branch takes from this player now, so
// the price box can show the keys the unlock really charges.
TEST_F(EconomyRequestsTest, TheKeyStateNamesTheKeysAVoicedUnlockTakes) {
    // Looks through the '#'-separated records of request 1100 for the one that starts with the
    // branch and returns its third field. A branch that is missing, or whose record does not have
    // four fields, fails the test and gives -1, which no case expects.
    auto voicedFigure = [this](int branch) -> std::int64_t {
        for (const auto& record : split(data(1100, "1"), '#')) {
            const auto fields = split(record, ';');
            if (fields.size() == 4 && fields[0] == std::to_string(branch)) return std::stoll(fields[2]);
        }
        ADD_FAILURE() << "no record for branch " << branch;
        return -1;
    };
    struct Case {
        std::string name;
        std::vector<std::string> before;  // 901 parameters sent first
        std::string setup;                // SQL, "%" stands for the player id
        std::int64_t figure;
    };
    // Branch 12 costs 2 keys and voice doubles that: 4 when nothing is bought, 2 once the plain
    // unlock is paid, and 0 when voice is owned or the chapter has unlimited replay.
    const std::vector<Case> cases{
        {"not unlocked: twice the price", {}, "", 4},
        {"unlocked without voice: the difference", {"1#12#0"}, "", 2},
        {"unlocked with voice: nothing", {"1#12#1"}, "", 0},
        {"voice bought after a plain unlock: nothing", {"1#12#0", "1#12#1"}, "", 0},
        {"unlimited replay: nothing", {}, "INSERT INTO unlimited_replays VALUES (%, 1, 1, 0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newAccount();
        // Ten keys cover the dearest path, 4 in all, so no unlock here is refused for want of
        // keys.
        setWallet({0, 0, 10, 0, 0, 0});
        if (!c.setup.empty()) {
            std::string sql = c.setup;
            sql.replace(sql.find('%'), 1, std::to_string(id_));
            exec(sql);
        }
        for (const auto& params : c.before) EXPECT_EQ(data(901, params), "");
        EXPECT_EQ(voicedFigure(12), c.figure);
        // Taken after the earlier unlocks have been paid, so the difference below is the charge of
        // the last unlock alone.
        const std::int64_t keys = wallet().keyFree;
        EXPECT_EQ(data(901, "1#12#1"), "");
        EXPECT_EQ(keys - wallet().keyFree, c.figure) << "the figure is what the voiced unlock took";
        EXPECT_EQ(voicedFigure(12), 0);
    }
    // This reads the last case's account. Its unlimited replay covers chapter 1 only, so branch 21
    // of chapter 2 still costs twice its 3 keys.
    EXPECT_EQ(voicedFigure(21), 6) << "a branch not reached yet";
}

// Finishing needs the unlock first, and the 2 keys for branch 12 come out of the 3 a new account
// holds. Finishing branch 11 after 12 is accepted but leaves the record at 12.
TEST_F(EconomyRequestsTest, UnlocksAndFinishesRaiseTheStoryRecord) {
    EXPECT_EQ(split(ask(902, "1#12"), '$')[2], "813") << "finishing a branch not unlocked";
    EXPECT_EQ(data(901, "1#12#0"), "");
    EXPECT_EQ(data(902, "1#12"), "");
    EXPECT_EQ(data(902, "1#11"), "") << "an earlier branch never lowers the record";
    const auto record = split(data(900, "1"), ';');
    EXPECT_EQ(record[2], "12");
    EXPECT_EQ(record[3], "12");
    EXPECT_EQ(split(ask(914, "1#12"), '$')[2], "813") << "an advertisement unlocks only the first branches";
}

// Branches open one after another: the one after the highest unlocked branch and no further.
TEST_F(EconomyRequestsTest, NoBranchIsSkipped) {
    // Twenty keys are more than all the steps cost together, so each refusal below comes from the
    // order of the branches and not from a short balance.
    setWallet({0, 0, 20, 0, 0, 0});
    struct Step {
        int number;
        std::string params;
        int error;  // 0: success
    };
    // The order of the steps is the test. Code 838 answers a branch beyond the next one, 813 the
    // next one while it is still locked, and 1200 an unlimited replay asked for before the story's
    // end. The same requests succeed later, once 12 and then 21 are unlocked and finished.
    const std::vector<Step> steps{
        {901, "1#21#0", 838},  // unlocked up to 11: 12 comes first
        {902, "1#21", 838},   {915, "1#21#0", 838}, {1801, "1", 1200},
        {915, "1#12#0", 813},  // the next branch, not yet unlocked
        {901, "1#12#1", 0},   {915, "1#12#0", 0},   {915, "1#11#0", 0},
        {902, "1#12", 0},     {901, "1#21#0", 0},   {902, "1#21", 0},
        {915, "1#12#0", 0},   {1801, "1", 0},
    };
    for (const auto& s : steps) {
        const auto reply = split(ask(s.number, s.params), '$');
        if (s.error == 0)
            EXPECT_EQ(reply[0], "1") << s.number << " " << s.params;
        else
            EXPECT_EQ(reply[2], std::to_string(s.error)) << s.number << " " << s.params;
    }
    // 4 (12 voiced) + 1 + 0 (11) + 3 (21) + 1 (12 again) + 6 (chapter 1 unlimited)
    EXPECT_EQ(wallet(), (Wallet{0, 0, 5, 0, 0, 0}));
    // Refused steps must leave no ledger row with a change in it, or the sums would differ from
    // the balances here.
    EXPECT_EQ(ledger(), wallet());
}

// A branch end's requests, for chapter 1's last branch and for chapter 2's only one.
TEST_F(EconomyRequestsTest, ChapterTwosRequestsAreAnsweredAsChapterOnes) {
    setWallet({20, 0, 7, 0, 1, 0});
    // Chapter 1 has to run first, because branch 21 can be unlocked only after branch 12.
    for (const auto& [chapter, branch] : {std::pair{"1", "12"}, std::pair{"2", "21"}}) {
        SCOPED_TRACE(branch);
        const std::string c = chapter, b = branch;
        // The unlock stands ahead of the finish and the replay, since both are refused for a
        // locked branch.
        const std::vector<std::pair<int, std::string>> requests{{901, "1#" + b + "#0"},
                                                                {3001, "1#" + c},
                                                                {1201, "1#" + c + "#3%1"},
                                                                {902, "1#" + b},
                                                                {1000, "1#" + b + "^1101;5"},
                                                                {916, "StoryOne#" + b + ";1000"},
                                                                {913, "1#" + c},
                                                                {915, "1#" + b + "#0"},
                                                                {3002, "1#" + c}};
        for (const auto& [number, params] : requests)
            EXPECT_EQ(split(ask(number, params), '$')[0], "1") << number << " " << params;
        EXPECT_EQ(data(911, "1#" + c), "1");
    }
    // Both branches were unlocked without voice, so their third fields still show what adding it
    // would take: 2 keys for branch 12 and 3 for branch 21.
    EXPECT_EQ(data(1100, "1"), "0;0;0;0#11;0;0;0#12;2;2;1#21;3;3;1");
    const auto record = split(data(900, "1"), ';');
    EXPECT_EQ(record[2], "21");
    EXPECT_EQ(record[3], "21");
    // Gives back the value that request 916 sent for each branch, with the records of the two
    // branches joined by '%'.
    EXPECT_EQ(data(917), "12;1000%21;1000");
    EXPECT_EQ(wallet(), (Wallet{20, 0, 0, 0, 1, 0})) << "unlocks of 2 and 3 keys, two replays of 1";
}

// Taking a hidden key (1004) and adding keys to the balance (801) are two requests. The first
// records what is owed, and the second pays it out whatever larger amount the client names: asking
// for 5 with 2 owed adds 2. Request 801 answers success even when it adds nothing, so the balance
// has to be read to see the effect.
TEST_F(EconomyRequestsTest, HiddenKeysAddOnlyWhatTheyOwe) {
    EXPECT_EQ(data(801, "5"), "") << "nothing owed: success, nothing added";
    EXPECT_EQ(wallet().keyFree, 3);
    EXPECT_EQ(data(1005, "1#1#1"), "0");
    EXPECT_EQ(data(1004, "1#1#1"), "");
    EXPECT_EQ(data(1005, "1#1#1"), "1");
    EXPECT_EQ(split(ask(1004, "1#1#1"), '$')[2], "813") << "a key is taken once";
    EXPECT_EQ(split(ask(1004, "1#1#9"), '$')[2], "813") << "no such key";
    EXPECT_EQ(data(801, "5"), "");
    EXPECT_EQ(wallet().keyFree, 5) << "a type 1 key owes 2";
    // The debt was cleared by the payment above, so asking again adds nothing.
    EXPECT_EQ(data(801, "2"), "");
    EXPECT_EQ(wallet().keyFree, 5);
    EXPECT_EQ(data(1004, "1#1#2"), "");
    EXPECT_EQ(data(801, "2"), "");
    EXPECT_EQ(wallet().keyFree, 6) << "another type owes 1";
    EXPECT_EQ(ledger(), wallet());
}

TEST_F(EconomyRequestsTest, AHiddenKeyIsTakenOnlyInAChapterTheRecordHasReached) {
    // A record at the prologue with nothing unlocked yet.
    exec(
        "INSERT OR REPLACE INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES (" +
        std::to_string(id_) + ", 1, 0, 0)");
    for (const char* key : {"1#1#1", "1#1#2", "1#1#3"})
        EXPECT_EQ(split(ask(1004, key), '$')[2], "838") << key;
    // A refused take must leave neither a taken mark nor a debt, which is why the following 801
    // adds no key.
    EXPECT_EQ(data(1005, "1#1#1"), "0") << "nothing taken";
    EXPECT_EQ(data(801, "9"), "");
    EXPECT_EQ(wallet().keyFree, 3);
    // Only the unlocked branch is raised and the current branch stays 0, so having branch 11
    // unlocked is enough to take the chapter's keys.
    exec("UPDATE story_records SET unlock_branch = 11 WHERE player_id = " + std::to_string(id_));
    EXPECT_EQ(data(1004, "1#1#1"), "");
    EXPECT_EQ(data(801, "9"), "");
    EXPECT_EQ(wallet().keyFree, 5);
    EXPECT_EQ(ledger(), wallet());
}

TEST_F(EconomyRequestsTest, AdClicksAreCountedForAFewAdsAPlayer) {
    // Fills the cap with different ads, one click each. The id 9999 used below has to lie above
    // the cap to count as a new ad.
    for (int ad = 1; ad <= server::Rewards::kAdCap; ++ad) ASSERT_EQ(data(1200, std::to_string(ad)), "");
    EXPECT_EQ(split(ask(1200, "9999"), '$')[2], "813") << "a new ad beyond the cap";
    // The second click on ad 1 raises the count in its existing row, so the number of rows stays
    // at the cap while that row reads 2.
    EXPECT_EQ(data(1200, "1"), "") << "a counted ad still counts";
    EXPECT_EQ(scalar("SELECT count(*) FROM ad_clicks WHERE player_id = " + std::to_string(id_)),
              server::Rewards::kAdCap);
    EXPECT_EQ(scalar("SELECT clicks FROM ad_clicks WHERE ad_id = 1 AND player_id = " + std::to_string(id_)),
              2);
}

TEST_F(EconomyRequestsTest, UnlimitedReplayNeedsTheEndingAndIsBoughtOnce) {
    // The price list, as chapter and keys: 6 keys for chapter 1 and 4 for chapter 2.
    EXPECT_EQ(data(1803), "1;6%2;4");
    EXPECT_EQ(data(1802), "-1");
    setWallet({0, 0, 10, 0, 0, 0});
    EXPECT_EQ(split(ask(1801, "1"), '$')[2], "1200");
    EXPECT_EQ(split(ask(1800, ""), '$')[2], "1200");
    // The story ends at the rules' last branch, 21: reaching 12 is not the end, reaching 21 is.
    exec("INSERT OR REPLACE INTO story_records VALUES (" + std::to_string(id_) + ", 1, 12, 21, '', 0)");
    // Branch 21 is unlocked here but the current branch is still 12, and an unlock alone does not
    // count as the ending.
    EXPECT_EQ(split(ask(1800, ""), '$')[2], "1200");
    EXPECT_EQ(split(ask(1801, "1"), '$')[2], "1200");
    exec("UPDATE story_records SET current_branch = 21 WHERE player_id = " + std::to_string(id_));
    EXPECT_EQ(data(1800), "0");
    EXPECT_EQ(split(ask(1801, "7"), '$')[2], "813") << "a chapter without a price";
    EXPECT_EQ(data(1801, "1"), "");
    // Buying again is refused with 1201 and charges nothing, so the 10 keys fall by 6 just once,
    // to 4.
    EXPECT_EQ(split(ask(1801, "1"), '$')[2], "1201");
    EXPECT_EQ(data(1802), "1");
    EXPECT_EQ(wallet().keyFree, 4);
    setWallet({0, 0, 3, 0, 0, 0});
    EXPECT_EQ(split(ask(1801, "2"), '$')[2], "1001") << "chapter 2 costs 4";
    EXPECT_EQ(data(1802), "1");
    EXPECT_EQ(wallet().keyFree, 3);
}

// Sixty-four clients each spend 3 of the same 20 keys at once. Six spends fit, taking 18 and
// leaving 2, and the other 58 must be refused. A balance check made apart from its charge would
// let more through or lose a change.
TEST_F(EconomyRequestsTest, ConcurrentSpendsOnOneAccountAreExact) {
    setWallet({0, 0, 20, 0, 0, 0});
    // The client threads all raise these counts, so they are atomic. A reply that is neither a
    // success nor 1001 is counted in neither and shows as a wrong total below.
    std::atomic<int> succeeded{0}, short_{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 64; ++i)
        clients.emplace_back([&] {
            const auto reply = split(ask(803, "3"), '$');
            if (reply[0] == "1") ++succeeded;
            if (reply.size() > 2 && reply[2] == "1001") ++short_;
        });
    for (auto& c : clients) c.join();
    EXPECT_EQ(succeeded, 6);
    EXPECT_EQ(short_, 58);
    EXPECT_EQ(wallet().keyFree, 2);
    EXPECT_EQ(ledger(), wallet());
    // One ledger row for each spend that succeeded, and none for the refused ones.
    EXPECT_EQ(
        scalar("SELECT count(*) FROM ledger WHERE request = 803 AND player_id = " + std::to_string(id_)), 6);
}

TEST_F(EconomyRequestsTest, ATokenSentTwiceIsChargedOnceAndAnswersAlike) {
    setWallet({100, 0, 0, 0, 0, 0});
    // Each thread writes only its own element and the vector is not resized, so the replies need
    // no lock.
    std::vector<std::string> replies(64);
    std::vector<std::thread> clients;
    // Integer division pairs the threads: 0 and 1 send "tok0", 2 and 3 send "tok1", and so on to
    // 32 tokens. At 1 diamond a token, the 100 diamonds must end at 68.
    for (int i = 0; i < 64; ++i)
        clients.emplace_back([&, i] { replies[i] = ask(802, "1", "tok" + std::to_string(i / 2)); });
    for (auto& c : clients) c.join();
    for (int i = 0; i < 64; i += 2) {
        EXPECT_EQ(replies[i], "1$802$");
        EXPECT_EQ(replies[i], replies[i + 1]);
    }
    EXPECT_EQ(wallet().diamondFree, 68);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM ledger WHERE request = 802 AND player_id = " + std::to_string(id_)), 32);

    // The same token with another request or other parameters is refused; the store is untouched.
    EXPECT_EQ(ask(802, "2", "tok0"), "2$802$814$ClientServerDataNotMatch");
    // A token belongs to its request number as well as to its parameters, so a key spend cannot
    // use the token of a diamond spend.
    EXPECT_EQ(ask(803, "1", "tok0"), "2$803$814$ClientServerDataNotMatch");
    // A refused spend is not stored: the same token succeeds once the account holds enough, and
    // then keeps that reply.
    setWallet({4, 0, 0, 0, 0, 0});
    EXPECT_EQ(split(ask(921, "", "late"), '$')[2], "1000");
    setWallet({5, 0, 0, 0, 0, 0});
    EXPECT_EQ(ask(921, "", "late"), "1$921$");
    EXPECT_EQ(ask(921, "", "late"), "1$921$");
    // The revival costs 5 diamonds. The account held exactly 5, so a second charge could not have
    // been paid, and the repeated success comes from the stored reply.
    EXPECT_EQ(wallet().diamondFree, 0);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// Walks through one game day and over midnight into the next. Card draws and ad rewards use up the
// same three draws of the day, while requests 1606 and 1608 have limits of their own. All of them
// open again when the day turns.
TEST_F(EconomyRequestsTest, AGameDayOfDrawsAdsAndTheSevenDayReward) {
    EXPECT_EQ(data(1611), "1") << "the first draw of the day is free";
    EXPECT_EQ(data(1600), "3");
    std::vector<int> cards;
    for (int left : {2, 1, 0}) {
        // The reply holds the card and the number of draws left after it, so the three draws count
        // down 2, 1, 0.
        const auto drawn = split(data(1602), ';');
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1], std::to_string(left));
        cards.push_back(std::stoi(drawn[0]));
        EXPECT_EQ(data(1611), "0");
    }
    EXPECT_EQ(split(ask(1602, ""), '$')[2], "1004") << "no draw left today";
    EXPECT_EQ(split(ask(1603, "1"), '$')[2], "1004") << "an ad reward takes one of the day's draws";
    EXPECT_EQ(data(1601), "") << "kept for old clients, changes nothing";

    for (int i = 0; i < 3; ++i) EXPECT_EQ(data(1606), "");
    EXPECT_EQ(split(ask(1606, ""), '$')[2], "1004");
    EXPECT_EQ(data(1604), "0");
    EXPECT_EQ(data(1605), "");

    // The reply is the day of the seven and whether its reward has been claimed.
    EXPECT_EQ(data(1607), "1;0");
    EXPECT_EQ(data(1608), "");
    EXPECT_EQ(data(1607), "1;1");
    EXPECT_EQ(split(ask(1608, ""), '$')[2], "1004") << "claimed once a day";

    // The cards and rewards show in the player row and the skin record.
    std::set<int> skins{101};
    for (int card : cards)
        if (card > 100) skins.insert(card);
    std::string skinText;
    for (int s : skins) skinText += (skinText.empty() ? "" : ";") + std::to_string(s);
    EXPECT_EQ(data(1610), skinText);
    // What the account holds now depends on the cards drawn, so it is compared with the ledger and
    // the player row instead of with fixed numbers.
    const Wallet now = wallet();
    EXPECT_EQ(now, ledger());
    const auto row = split(data(707, std::to_string(id_)), ';');
    EXPECT_EQ(std::stoll(row[5]) + std::stoll(row[6]), now.diamondFree + now.diamondPaid)
        << data(707, std::to_string(id_));

    // 00:00 game time (UTC+8) turns the day.
    clock_.advance(8 * 3600 - 1);
    // This is the last second of the game day, so the draws are still used up. The second added
    // next crosses midnight.
    EXPECT_EQ(data(1600), "0");
    clock_.advance(1);
    EXPECT_EQ(data(1600), "3");
    EXPECT_EQ(data(1611), "1");
    EXPECT_EQ(data(1604), "3");
    EXPECT_EQ(data(1607), "2;0");
    EXPECT_EQ(split(ask(1603, "9"), '$')[2], "813") << "an ad reward the rules do not list";
    const Wallet before = wallet();
    EXPECT_EQ(data(1603, "6"), "");
    EXPECT_EQ(wallet().diamondFree, before.diamondFree + 3) << "sector 6 of the wheel";
    EXPECT_EQ(data(1603, "3"), "");
    EXPECT_EQ(wallet().diamondFree, before.diamondFree + 4) << "sector 3 of the wheel";
    // Two ad rewards were granted out of three draws. The refused one used none, or this would be
    // 0.
    EXPECT_EQ(data(1600), "1");
}

TEST_F(EconomyRequestsTest, TheSevenDayRewardTurnsOnceADayAndGrantsOnce) {
    // Two claims at once: one grant, one refusal.
    std::vector<std::string> replies(2);
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i) clients.emplace_back([&, i] { replies[i] = ask(1608, ""); });
    for (auto& c : clients) c.join();
    // Either thread may win, so the outcomes are compared without regard to order. The first six
    // characters keep just the success mark and the request number.
    std::multiset<std::string> outcomes{replies[0].substr(0, 6), replies[1].substr(0, 6)};
    EXPECT_EQ(outcomes, (std::multiset<std::string>{"1$1608", "2$1608"})) << replies[0] << " " << replies[1];
    EXPECT_EQ(wallet().diamondFree, 22) << "day 1: 2 diamonds";
    // A doubled claim with its token grants once and answers alike.
    clock_.advance(24 * 3600);
    // Both sends carry the same token, so the second gets the stored reply. Without the token it
    // would be refused as already claimed.
    EXPECT_EQ(ask(1608, "", "seven-2"), "1$1608$");
    EXPECT_EQ(ask(1608, "", "seven-2"), "1$1608$");
    EXPECT_EQ(wallet().keyFree, 4) << "day 2: 1 key";
    for (int day = 3; day <= 7; ++day) {
        clock_.advance(24 * 3600);
        EXPECT_EQ(data(1607), std::to_string(day) + ";0");
        EXPECT_EQ(data(1608), "");
    }
    EXPECT_EQ(data(1607), "7;1");
    EXPECT_EQ(data(1610), "101;121") << "day 7's skin";
    clock_.advance(24 * 3600);
    EXPECT_EQ(data(1607), "1;0") << "after day 7, day 1";
    EXPECT_EQ(wallet(), ledger());
}

TEST_F(EconomyRequestsTest, ADrawLeavesOwnedSkinsOut) {
    // Every skin of the table owned: only currency cards remain.
    exec("INSERT INTO skin_cards VALUES (" + std::to_string(id_) + ", 117), (" + std::to_string(id_) +
         ", 121)");
    server::Admin admin(server_->database(), server_->rules(), clock_);
    // Four packs of ten cards give the 40 cards that the recovery request returns together. With
    // that many draws, an owned skin still in the table would be likely to turn up.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(admin.recordPurchase(id_, 232, clock_.now()));
    const auto cards = split(data(1614), ';');
    ASSERT_EQ(cards.size(), 40u);
    for (const auto& card : cards) EXPECT_LE(std::stoi(card), 100);
}

// A paid draw needs a recorded pack of its own size: product 231 holds five cards, drawn by
// request 1612, and 232 holds ten, drawn by 1613. Request 1614 hands out all the packs still open,
// here 5 and 10 cards for 15 in all, and answers -1 when there are none.
TEST_F(EconomyRequestsTest, PaidPacksAreHandedOutOnceBought) {
    EXPECT_EQ(split(ask(1613, ""), '$')[2], "831");
    EXPECT_EQ(split(ask(1612, ""), '$')[2], "831");
    EXPECT_EQ(data(1614), "-1");
    server::Admin admin(server_->database(), server_->rules(), clock_);
    EXPECT_FALSE(admin.recordPurchase(id_, 201, clock_.now())) << "no draw pack";
    EXPECT_FALSE(admin.recordPurchase(123, 232, clock_.now())) << "no such player";
    ASSERT_TRUE(admin.recordPurchase(id_, 232, clock_.now()));
    EXPECT_EQ(split(ask(1612, ""), '$')[2], "831") << "a ten-card pack is not five draws";
    EXPECT_EQ(split(data(1613), ';').size(), 10u);
    EXPECT_EQ(split(ask(1613, ""), '$')[2], "831");
    ASSERT_TRUE(admin.recordPurchase(id_, 231, clock_.now()));
    ASSERT_TRUE(admin.recordPurchase(id_, 232, clock_.now()));
    EXPECT_EQ(split(data(1614), ';').size(), 15u) << "recovery hands out every open pack";
    EXPECT_EQ(data(1614), "-1");
    EXPECT_EQ(wallet(), ledger());
}

TEST_F(EconomyRequestsTest, ShopListsTextsAndEventItems) {
    const auto items = split(data(1400), '#');
    ASSERT_EQ(items.size(), 26u);
    EXPECT_EQ(items[0], "101;1;30;4.99;1;;;1;1");
    EXPECT_EQ(split(items[25], ';')[0], "232");
    const auto texts = split(data(1401, "0"), '#');
    ASSERT_EQ(texts.size(), 26u);
    // Texts are sent as the hex of their UTF-8 bytes, so a '#' or ';' inside a text cannot be
    // taken for a separator.
    EXPECT_EQ(texts[9], "201;" + server::hexUtf8("5 crystals"));
    EXPECT_EQ(split(data(1401, "1"), '#')[9], "201;" + server::hexUtf8("5 水晶"));
    EXPECT_EQ(data(1401, "7"), "") << "a language without texts";

    EXPECT_EQ(data(1403), "1;151;2026-12-01 00:00:00;2027-01-31 23:59:59");
    EXPECT_EQ(data(1404, "1"), "");
    EXPECT_EQ(split(ask(1404, "2"), '$')[2], "829");
    // One request brings the items, the texts and the event together, joined by '&'. Its second
    // field picks the language of the texts, so each part must equal the reply to the single
    // request.
    const auto all = split(data(3004, "1#2"), '&');
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], data(1400));
    EXPECT_EQ(all[1], data(1401, "2"));
    EXPECT_EQ(all[2], data(1403));

    clock_.advance(30 * 24 * 3600);  // past the event's end
    EXPECT_EQ(split(ask(1404, "1"), '$')[2], "829");
    EXPECT_EQ(data(1403), "-1");
    EXPECT_EQ(split(data(3004, "1#0"), '&')[2], "-1");
}

TEST_F(EconomyRequestsTest, AStorePurchaseIsGrantedOnceAndOnlyToItsBuyer) {
    // A key pair made here, unknown to the server, so a receipt signed with it must be refused
    // even though its fields are right.
    const base::SigningKeys guessed = base::generateSigningKeys();
    // Without a receipt, one is made for this order, product and player. A case passes its own
    // receipt to test one that does not match.
    auto buy = [&](std::string_view order, std::string_view product, std::string receipt = "") {
        if (receipt.empty()) receipt = TestReceipt(order, product, id_);
        return ask(1405, std::string(order) + "#" + std::string(product) + "#" + receipt);
    };
    // The cases share one account and run in order, so each expected Wallet is a running total,
    // and the second "o-1" relies on the first having been granted. The three skip tickets of
    // "o-3" are paid ones, which Wallet leaves out, so that figure stays at 1 and a separate query
    // below checks them.
    struct Case {
        std::string order, product, receipt;
        std::string reply;
        Wallet after;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"o-1", "key_10", "", "1$1405$", {20, 0, 3, 10, 1, 1}},
        {"o-1", "key_10", "", "2$1405$835$UpdateDBBuyEventFail", {20, 0, 3, 10, 1, 1}},  // granted before
        {"o-2", "crystal_30", "", "1$1405$", {20, 30, 3, 10, 1, 1}},
        {"o-3", "skipticket_3", "", "1$1405$", {20, 30, 3, 10, 1, 1}},
        {"o-4", "key_10", TestReceipt("o-4", "key_10", id_, guessed), "2$1405$813$WrongArguments",
         {20, 30, 3, 10, 1, 1}},
        {"o-5", "key_10", TestReceipt("o-5", "key_280", id_), "2$1405$813$WrongArguments", {20, 30, 3, 10, 1, 1}},
        {"o-6", "no_such_product", "", "2$1405$813$WrongArguments", {20, 30, 3, 10, 1, 1}},
        {"o-7", "special_package", "", "1$1405$", {20, 30, 3, 10, 1, 1}},
        {"o-8", "special_package", "", "2$1405$829$TargetShopItemNotEabled", {20, 30, 3, 10, 1, 1}},
        {"o-9", "draw_5_times", "", "1$1405$", {20, 30, 3, 10, 1, 1}},
        {"o-10", "key_10", std::to_string(id_) + "." + std::string(128, '0'), "2$1405$813$WrongArguments",
         {20, 30, 3, 10, 1, 1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order + " " + c.product);
        EXPECT_EQ(buy(c.order, c.product, c.receipt), c.reply);
        EXPECT_EQ(wallet(), c.after);
    }
    EXPECT_EQ(
        scalar("SELECT paid_change FROM ledger WHERE request = 1405 AND currency = 'key' AND player_id = " +
               std::to_string(id_)),
        10);
    EXPECT_EQ(scalar("SELECT paid FROM currencies WHERE kind = 'skip_ticket' AND player_id = " +
                     std::to_string(id_)),
              3);
    EXPECT_EQ(split(data(1612), ';').size(), 5u) << "the bought pack is drawn by its paid draw";
    EXPECT_EQ(split(ask(1405, "o-11#key_10"), '$')[2], "803") << "a missing field";
    EXPECT_EQ(split(ask(1405, "o-11#key_10#" + TestReceipt("o-11", "key_10", id_) + "#x"), '$')[2], "803")
        << "an extra field";
    EXPECT_EQ(wallet(), ledger());
}

// A pack's order delivered again after a stop: its purchase was granted before, and its paid draws
// resent with their token answer the cards of the first draw and hand out no second pack.
TEST_F(EconomyRequestsTest, APackOrderDeliveredAgainIsDrawnOnce) {
    const std::string order = "o-pack";
    const std::string purchase = order + "#draw_10_times#" + TestReceipt(order, "draw_10_times", id_);
    EXPECT_EQ(ask(1405, purchase, "buy-1"), "1$1405$");
    const std::string first = ask(1613, "", "pack-draws");
    ASSERT_EQ(split(split(first, '$')[2], ';').size(), 10u);
    // Cards drawn may add currency, so the balances are taken after the first draw and must stay
    // the same through the repeats.
    const Wallet drawn = wallet();
    // The new token keeps the server from simply repeating its stored reply, so the refusal shows
    // that the order itself is remembered as granted.
    EXPECT_EQ(ask(1405, purchase, "buy-2"), "2$1405$835$UpdateDBBuyEventFail");
    EXPECT_EQ(ask(1613, "", "pack-draws"), first) << "the first reply";
    EXPECT_EQ(wallet(), drawn);
    EXPECT_EQ(split(ask(1613, "", "other-draws"), '$')[2], "831") << "no pack left to hand out";
    EXPECT_EQ(scalar("SELECT count(*) FROM draw_packs WHERE handed_out = 1"), 1);
    EXPECT_EQ(wallet(), ledger());
}

// Another player who presents a buyer's receipt first is refused; the buyer is then granted it once.
TEST_F(EconomyRequestsTest, AnotherPlayersReceiptIsRefusedAndTheBuyerStillGetsTheOrder) {
    const LoginReply thief = login();
    const std::int64_t thiefId = std::stoll(thief.row[0]);
    const std::string params = "o-1#key_280#" + TestReceipt("o-1", "key_280", id_);
    const std::string thiefRows = "SELECT count(*) FROM ledger WHERE player_id = " + std::to_string(thiefId);
    // The other player's rows are counted before the attempt, since a new account can already have
    // ledger rows from its starting balances.
    const auto before = scalar(thiefRows);
    EXPECT_EQ(send(request(thiefId, thief.password, 1405, params)), "2$1405$805$WrongPlayerId");
    EXPECT_EQ(scalar(thiefRows), before);
    // The refused attempt must not mark the order as used, or the buyer would get 835 here.
    EXPECT_EQ(ask(1405, params), "1$1405$");
    EXPECT_EQ(wallet().keyPaid, 280);
    EXPECT_EQ(split(ask(1405, params), '$')[2], "835") << "the order was granted";
    // The order is granted by now, yet the other player still gets 805 and not 835, so the reply
    // does not tell them that the order was used.
    EXPECT_EQ(split(send(request(thiefId, thief.password, 1405, params)), '$')[2], "805");
    EXPECT_EQ(scalar(thiefRows), before);
    EXPECT_EQ(wallet().keyPaid, 280);
    EXPECT_EQ(wallet(), ledger());
}

// A token is kept only for a request that changed something, and only as its parameters' digest;
// every number takes exactly its fields and a short text.
TEST_F(EconomyRequestsTest, RequestTokensKeepLittleAndFieldsAreExact) {
    const std::string tokens = "SELECT count(*) FROM request_tokens";
    EXPECT_EQ(ask(801, "5", "add-1"), "1$801$") << "nothing owed: nothing added";
    EXPECT_EQ(scalar(tokens), 0) << "a request that changes nothing keeps no token";
    EXPECT_EQ(split(ask(801, std::string(600, '1'), "add-2"), '$')[2], "803") << "past the size cap";
    EXPECT_EQ(scalar(tokens), 0);

    setWallet({0, 0, 0, 0, 1, 0});
    ASSERT_EQ(split(ask(1006, "", "skip-1"), '$')[0], "1");
    EXPECT_EQ(scalar(tokens), 1);
    EXPECT_EQ(scalar("SELECT length(params) FROM request_tokens"), 64)
        << "the parameters' digest, not their text";

    // Each pair has a field too many or one too few for its request, and all must fail with 803,
    // the code for a malformed request.
    for (const auto& [number, params] : std::vector<std::pair<int, std::string>>{
             {1603, "1#2"}, {1603, ""}, {1006, "1"}, {1400, "x"}, {707, ""}, {900, "1#1"}})
        EXPECT_EQ(split(ask(number, params), '$')[2], "803") << number << " " << params;
}

TEST_F(EconomyRequestsTest, ABalanceNeverPassesTheCap) {
    setWallet({1'999'999'999, 0, 0, 0, 0, 0});
    EXPECT_EQ(split(ask(1603, "2"), '$')[2], "813") << "2 more would pass 2,000,000,000";
    EXPECT_EQ(wallet().diamondFree, 1'999'999'999);
    // A grant of 1 lands exactly on 2,000,000,000, so the cap itself is allowed and only a balance
    // above it is refused.
    EXPECT_EQ(data(1603, "1"), "");
    EXPECT_EQ(wallet().diamondFree, 2'000'000'000);
    EXPECT_EQ(data(1600), "2") << "the refused grant took no draw";
}

// A skip whose reply was lost is sent again with its token: one ticket, one ledger row, the same
// reply; a new token with no ticket left is refused.
TEST_F(EconomyRequestsTest, ASkipTicketResentWithItsTokenIsSpentOnce) {
    setWallet({0, 0, 0, 0, 1, 0});
    const std::string first = ask(1006, "", "skip-1");
    EXPECT_EQ(split(first, '$')[0], "1");
    // No ticket is left at this point, so a resend handled as a new request would be refused with
    // 1002, as the new token is below.
    EXPECT_EQ(ask(1006, "", "skip-1"), first);
    EXPECT_EQ(wallet().skipTickets, 0);
    EXPECT_EQ(
        scalar(
            "SELECT count(*) FROM ledger WHERE request = 1006 AND currency = 'skip_ticket' AND player_id = " +
            std::to_string(id_)),
        1);
    EXPECT_EQ(split(ask(1006, "", "skip-2"), '$')[2], "1002");
    EXPECT_EQ(wallet(), ledger());
}

}  // namespace
}  // namespace servertest
