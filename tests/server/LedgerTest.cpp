/*
 * Checks that the ledger explains the balances players hold. Tests on a running server drive
 * requests, refills and operator grants, then read the ledger rows back in order or compare them
 * with the balances through the admin check. One of them changes tables directly by SQL to prove
 * that the check reports the gap. The last test needs no server: it builds a database at an older
 * schema, migrates it and looks for the rows that close the gap.
 */
#include "tests/server/ServerFixture.h"

#include <algorithm>
#include <tuple>

#include "server/Admin.h"
#include "server/LedgerCheck.h"
#include "server/Migrations.h"
#include "server/Migrations_Economy.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

// Gives the tests an operator's view and raw SQL on the same database the running server uses.
class LedgerTest : public ServerFixture {
protected:
    server::Admin admin() { return server::Admin(server_->database(), server_->rules(), clock_); }
    void exec(const std::string& sql) {
        auto lease = server_->database().acquire();
        lease->exec(sql);
    }
    // currency, free change, paid change, request, reason: the player's rows in order.
    using Row = std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t, std::string>;
    // Ordering by id gives the order of insertion, so a test can compare the whole history, not
    // just the sums.
    std::vector<Row> rows(std::int64_t playerId) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(
            "SELECT currency, free_change, paid_change, request, reason FROM ledger WHERE player_id = ? ORDER BY id");
        query.bind(1, playerId);
        std::vector<Row> out;
        while (query.step())
            out.emplace_back(query.text(0), query.integer(1), query.integer(2), query.integer(3),
                             query.text(4));
        return out;
    }
};

// The shipped rules open an account with 20 diamonds, 3 keys, 1 skip ticket and the free key.
TEST_F(LedgerTest, OpeningGrantsRefillsAndOperatorGrantsAreRowsLikeRequests) {
    const LoginReply account = login();
    const std::int64_t id = std::stoll(account.row[0]);
    // Sends a request as the account just opened, with its own password.
    const auto ask = [&](int number, std::string_view params) {
        return send(request(id, account.password, number, params));
    };
    // The free key pays here, so the ledger shows free_key -1 and the 3 ordinary keys stay
    // untouched.
    EXPECT_EQ(ask(803, "1"), "1$803$") << "the free key goes first";
    clock_.advance(8 * 3600);  // past midnight, game time
    EXPECT_EQ(ask(1609, ""), "1$1609$1");
    EXPECT_EQ(ask(1609, ""), "1$1609$1") << "refilled once";
    // The flag picks the paid or the free part of the balance: true puts 7 in the paid column,
    // false takes 3 from the free one.
    ASSERT_TRUE(admin().grant(id, server::Currency::Diamond, true, 7));
    ASSERT_TRUE(admin().grant(id, server::Currency::Key, false, -3));
    // The grant before took all 3 keys, so one more would leave -1.
    EXPECT_FALSE(admin().grant(id, server::Currency::Key, false, -1)) << "a refused grant writes nothing";

    const std::vector<Row> expected{
        {"diamond", 20, 0, 0, "opening"},    {"key", 3, 0, 0, "opening"},
        {"skip_ticket", 1, 0, 0, "opening"}, {"free_key", 1, 0, 0, "opening"},
        {"free_key", -1, 0, 803, "request"}, {"free_key", 1, 0, 1609, "refill"},
        {"diamond", 0, 7, 0, "admin"},       {"key", -3, 0, 0, "admin"},
    };
    // Also proves that the second 1609 and the refused grant left no row, since either would make
    // the list longer than eight.
    EXPECT_EQ(rows(id), expected);
    EXPECT_TRUE(admin().checkLedger().empty());

    // An account an operator made opens the same way.
    const auto made = admin().create("Ops");
    EXPECT_EQ(rows(made.playerId).size(), 4u);
}

TEST_F(LedgerTest, TheCheckNamesEachCurrencyMovedOutsideTheLedger) {
    login();  // an account left alone is not named
    const std::int64_t moved = std::stoll(login().row[0]);
    const std::string id = std::to_string(moved);
    // Free keys go from 3 to 5 while the ledger still adds up to 3.
    exec("UPDATE currencies SET free = free + 2 WHERE kind = 'key' AND player_id = " + id);
    // The opening row still explains 1 free key, but the player now holds 0.
    exec("UPDATE free_keys SET amount = 0 WHERE player_id = " + id);
    exec("INSERT INTO ledger (player_id, currency, free_change, paid_change, request, at) VALUES (" + id +
         ", 'skip_ticket', 0, 4, 1400, 0)");  // a row without its balance change
    unexplained_.insert(moved);

    // After the currency come the free and paid amounts held, then the free and paid amounts the
    // ledger explains. Diamonds are absent because they still agree. The comparison depends on
    // order, here alphabetical by currency.
    const std::vector<server::LedgerDifference> expected{
        {moved, "free_key", 0, 0, 1, 0},
        {moved, "key", 5, 0, 3, 0},
        {moved, "skip_ticket", 1, 0, 1, 4},
    };
    EXPECT_EQ(admin().checkLedger(), expected);
    EXPECT_EQ(server::describe(expected[1]),
              "player " + id + " key: holds free 5 paid 0, the ledger explains free 3 paid 0");
}

TEST(LedgerMigration, BalancesOfAnOlderDatabaseAreCarriedIntoTheLedger) {
    // Declared outside the block below so that the connection closes before the folder goes away.
    const support::TempFolder folder("ledger");
    const auto file = folder / "game.sqlite";
    {
        server::Connection db(file.string());
        const auto steps = server::schemaSteps();
        const auto ledgerStep = std::find(steps.begin(), steps.end(), server::kLedgerReasonsSchemaStep);
        ASSERT_NE(ledgerStep, steps.end());
        // The count is the index of the found step, so the steps before it run and that step
        // itself does not. The database is left as it was just before ledger reasons existed.
        server::migrate(db, steps.first(static_cast<std::size_t>(ledgerStep - steps.begin())));
        // Opened with 20 diamonds and the free key before they were in the ledger; 5 spent since.
        db.exec(
            "INSERT INTO players (id, device_secret, register_date, last_login_date, last_login_day) VALUES "
            "(100000001, 'x', 'd', 'd', '');"
            "INSERT INTO currencies VALUES (100000001, 'diamond', 15, 0), (100000001, 'key', 0, 0);"
            "INSERT INTO free_keys (player_id, amount) VALUES (100000001, 1);"
            "INSERT INTO ledger (player_id, currency, free_change, paid_change, request, at) VALUES "
            "(100000001, 'diamond', -5, 0, 921, 0);");
        // Diamonds hold 15 against a ledger sum of -5, and the free key holds 1 against nothing.
        // The key balance of 0 needs no row, so it is no difference.
        EXPECT_EQ(server::ledgerDifferences(db).size(), 2u);
        // Without a list of steps, this call carries the database past the point where the first
        // one stopped.
        server::migrate(db);
        EXPECT_TRUE(server::ledgerDifferences(db).empty());
        auto carried = db.prepare(
            "SELECT currency, free_change, request FROM ledger WHERE reason = 'carried' ORDER BY currency");
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> rows;
        while (carried.step()) rows.emplace_back(carried.text(0), carried.integer(1), carried.integer(2));
        // Each carried row is the balance less what the ledger already had: 15 - (-5) = 20
        // diamonds and 1 - 0 = 1 free key. Keys get no row, as there is nothing to explain.
        EXPECT_EQ(rows, (decltype(rows){{"diamond", 20, 0}, {"free_key", 1, 0}}));
    }
}

}  // namespace
}  // namespace servertest
