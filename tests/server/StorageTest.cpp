#include "tests/server/ServerFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "server/Admin.h"
#include "server/Migrations.h"
#include "server/RequestHandler.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

class StorageTest : public ServerFixture {
protected:
    server::Admin admin() { return server::Admin(server_->database(), server_->rules(), clock_); }
};

TEST_F(StorageTest, AccountsSessionsAndBalancesSurviveARestart) {
    const LoginReply reply = login();
    const std::int64_t id = std::stoll(reply.row[0]);
    ASSERT_TRUE(admin().grant(id, server::Currency::Diamond, /*paid=*/true, 7));

    startServer();  // a new server on the same file
    // The session of the last login still holds, and the row shows the grant.
    const auto info = split(send(request(id, reply.password, 707, std::to_string(id))), '$');
    ASSERT_EQ(info.size(), 3u);
    const auto row = split(info[2], ';');
    EXPECT_EQ(row[5], "20");
    EXPECT_EQ(row[6], "7");
    EXPECT_EQ(row[7], "27");
    EXPECT_EQ(login(id, reply.deviceSecret).row[0], reply.row[0]);
}

TEST_F(StorageTest, ConcurrentLoginsOfOnePlayerCountEveryLoginAndLeaveOneSession) {
    const LoginReply first = login();
    const std::int64_t id = std::stoll(first.row[0]);
    constexpr int kClients = 32;
    std::array<std::string, kClients> passwords;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] { passwords[i] = login(id, first.deviceSecret).password; });
    for (auto& c : clients) c.join();

    int valid = 0;
    for (const auto& password : passwords) {
        ASSERT_FALSE(password.empty());
        const auto info = split(send(request(id, password, 707, std::to_string(id))), '$');
        if (info[0] == "1") {
            ++valid;
            EXPECT_EQ(split(info[2], ';')[3], std::to_string(kClients + 1));
        }
    }
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(std::set<std::string>(passwords.begin(), passwords.end()).size(), std::size_t{kClients});
}

TEST_F(StorageTest, ConcurrentGrantsKeepTheBalanceAndNeverGoBelowZero) {
    const std::int64_t id = std::stoll(login().row[0]);
    // 32 writers at once: 16 add 5 keys, 16 try to take 1; the 3 starting keys never go negative.
    std::vector<std::thread> writers;
    std::atomic<int> taken{0};
    for (int i = 0; i < 32; ++i)
        writers.emplace_back([&, i] {
            server::Admin tool = admin();
            if (i % 2 == 0)
                EXPECT_TRUE(tool.grant(id, server::Currency::Key, false, 5));
            else if (tool.grant(id, server::Currency::Key, false, -1))
                ++taken;
        });
    for (auto& w : writers) w.join();
    const auto text = admin().show(id);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("keys free " + std::to_string(3 + 16 * 5 - taken.load()) + " "), std::string::npos)
        << *text;
    EXPECT_FALSE(admin().grant(id, server::Currency::Key, false, -1000));
    EXPECT_FALSE(admin().grant(999999998, server::Currency::Key, false, 1));
}

TEST_F(StorageTest, AdminShowsNoSecretsAndCreatesUsableAccounts) {
    server::Admin tool = admin();
    const auto created = tool.create("Ops");
    const auto text = tool.show(created.playerId);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find(created.deviceSecret), std::string::npos);
    EXPECT_NE(text->find("story 1: last cleared branch 0, unlocked up to 11"), std::string::npos) << *text;
    EXPECT_FALSE(tool.show(999999998));

    const LoginReply reply = login(created.playerId, created.deviceSecret);
    EXPECT_EQ(reply.row[3], "1");
}

TEST_F(StorageTest, AStoredIdBeyondTheRecordsRangeIsRefusedNotWrapped) {
    // 2^32 + 123456789 would wrap to the nine-digit id 123456789 in the 32-bit row.
    const std::int64_t wide = 4294967296 + 123456789;
    {
        auto lease = server_->database().acquire();
        lease
            ->prepare(
                "INSERT INTO players (id, device_secret, register_date, last_login_date, last_login_day) "
                "VALUES (?, 'x', 'd', 'd', '')")
            .bind(1, wide)
            .run();
    }
    EXPECT_THROW(admin().show(wide), std::out_of_range);
}

// Writes committed together: each in a savepoint of its own, so the one that fails after writing
// (a spend that first refilled the free key, then came up short) takes back only its own changes.
TEST_F(StorageTest, AGroupOfWritesKeepsWhatSucceededAndTakesBackAFailedOneAlone) {
    const LoginReply reply = login();
    const std::int64_t id = std::stoll(reply.row[0]);
    const auto plain = [&](int number, std::string_view params) {
        return request(id, reply.password, number, params);
    };
    ASSERT_EQ(send(plain(803, "4")), "1$803$");  // the free key and the 3 keys: nothing left
    clock_.advance(8 * 3600);                    // a new half day: the free key may come back

    server::RequestHandler handler(server_->database(), server_->rules(), clock_, {"1.040", fixedWord()}, {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<server::RequestHandler::Write> group;
    for (const std::string& text :
         {plain(1200, "1"), plain(803, "2"), plain(1200, "2"), plain(802, "5"), plain(3000, "Phone")})
        group.push_back({*server::Request::parse(text), server::Endpoint::Ordinary, deadline});
    group.back().request.playerId = -1;  // a new account in the same group
    const auto replies = handler.handleGroup(group);
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0], "1$1200$");
    EXPECT_EQ(replies[1], "2$803$1001$NotEnoughKey") << "the refilled free key is not enough for 2";
    EXPECT_EQ(replies[2], "1$1200$");
    EXPECT_EQ(replies[3], "1$802$");
    EXPECT_EQ(split(replies[4], '$')[0], "1");

    auto lease = server_->database().acquire();
    auto count = [&](const std::string& sql) {
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    };
    const std::string player = std::to_string(id);
    EXPECT_EQ(count("SELECT count(*) FROM ad_clicks WHERE player_id = " + player), 2);
    EXPECT_EQ(count("SELECT count(*) FROM ledger WHERE reason = 'refill' AND player_id = " + player), 0);
    EXPECT_EQ(count("SELECT amount FROM free_keys WHERE player_id = " + player), 0)
        << "the failed spend's refill";
    EXPECT_EQ(count("SELECT free FROM currencies WHERE kind = 'diamond' AND player_id = " + player), 15);
    EXPECT_EQ(count("SELECT count(*) FROM players"), 2);
}

// Many writers at once: whatever group each lands in, a client holding its reply finds its write
// already committed.
TEST_F(StorageTest, EveryWriteIsCommittedBeforeItsReply) {
    const LoginReply reply = login();
    const std::int64_t id = std::stoll(reply.row[0]);
    constexpr int kClients = 48;
    std::array<bool, kClients> seen{};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            if (send(request(id, reply.password, 1200, std::to_string(100 + i))) != "1$1200$") return;
            server::Connection outside(settings().database.string());
            auto query = outside.prepare("SELECT clicks FROM ad_clicks WHERE player_id = ? AND ad_id = ?");
            query.bind(1, id).bind(2, std::int64_t{100 + i});
            seen[static_cast<std::size_t>(i)] = query.step() && query.integer(0) == 1;
        });
    for (auto& c : clients) c.join();
    for (int i = 0; i < kClients; ++i) EXPECT_TRUE(seen[static_cast<std::size_t>(i)]) << i;
}

// Every table's rows, in order, as text.
std::map<std::string, std::vector<std::string>> contents(const std::filesystem::path& file) {
    server::Connection db(file.string());
    std::vector<std::string> tables;
    for (auto names = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
         names.step();)
        tables.push_back(names.text(0));
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& table : tables) {
        auto& rows = out[table];
        auto count = db.prepare("SELECT count(*) FROM pragma_table_info(?)");
        const int columns = count.bind(1, table).step() ? static_cast<int>(count.integer(0)) : 0;
        // The table names come from the file's own schema.
        auto query = db.prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        while (query.step()) {
            std::string row;
            for (int c = 0; c < columns; ++c) row += query.text(c) + "|";
            rows.push_back(row);
        }
    }
    return out;
}

// A backup taken while the server writes is whole, its ledger explains every balance, and a
// server restored on it serves its accounts; taken at rest it equals the live file.
TEST_F(StorageTest, ABackupOfTheLiveDatabaseIsConsistentAndRestoresToAnEqualCopy) {
    const LoginReply first = login();
    const std::int64_t id = std::stoll(first.row[0]);
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&, w] {
            while (writing) {
                if (w == 0)
                    login();
                else
                    admin().grant(id, server::Currency::Key, false, 1);
            }
        });
    const auto live = folder_ / "live-backup.sqlite";
    for (int i = 0; i < 50 && contents(settings().database)["ledger"].size() < 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // bounded: some writes first
    EXPECT_EQ(admin().backup(live), std::nullopt);
    writing = false;
    for (auto& w : writers) w.join();

    const auto still = folder_ / "still-backup.sqlite";
    EXPECT_EQ(admin().backup(still), std::nullopt);
    EXPECT_EQ(admin().backup(still), std::optional<std::string>(still.string() + " already exists"));
    EXPECT_FALSE(std::filesystem::exists(still.string() + ".partial"));

    const auto now = contents(settings().database);
    EXPECT_EQ(contents(still), now);
    const auto during = contents(live);
    EXPECT_GT(during.at("ledger").size(), 0u);
    // The accounts and ledger rows of that moment, as they still stand (both only grow here).
    const std::set<std::string> players(now.at("players").begin(), now.at("players").end());
    for (const auto& row : during.at("players")) EXPECT_TRUE(players.contains(row)) << row;
    ASSERT_LE(during.at("ledger").size(), now.at("ledger").size());
    EXPECT_TRUE(std::equal(during.at("ledger").begin(), during.at("ledger").end(), now.at("ledger").begin()));

    // Restored: the server runs on the copy taken under writes, its ledger clean (the fixture's
    // check at the end reads the file the server uses).
    stopServer();
    std::filesystem::rename(live, settings().database);
    for (const char* stale : {"-wal", "-shm"}) std::filesystem::remove(settings().database.string() + stale);
    startServer();
    EXPECT_EQ(admin().checkLedger().size(), 0u);
    const auto info = split(send(request(id, first.password, 707, first.row[0])), '$');
    EXPECT_EQ(info[0], "1");
}

TEST(Database, AKeptStatementStillRunningIsNotHandedOutAgain) {
    server::Connection db(":memory:");
    db.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2);");
    std::vector<std::int64_t> pairs;
    auto outer = db.prepare("SELECT a FROM t ORDER BY a");
    while (outer.step()) {
        auto inner = db.prepare("SELECT a FROM t ORDER BY a");
        while (inner.step()) pairs.push_back(outer.integer(0) * 10 + inner.integer(0));
    }
    EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 21, 22}));
    // Kept statements come back reset and unbound.
    auto bound = db.prepare("SELECT count(*) FROM t WHERE a = ?");
    bound.bind(1, std::int64_t{2});
    ASSERT_TRUE(bound.step());
    EXPECT_EQ(bound.integer(0), 1);
}

TEST(Database, WritersTakeTurnsAndOneWithADeadlineGivesUpThere) {
    const support::TempFolder folder("turns");
    const auto file = folder / "game.sqlite";
    {
        server::Database db(file.string(), 2);
        auto first = db.acquire();
        auto second = db.acquire();
        first->exec("CREATE TABLE t (a INTEGER)");
        using Kind = server::Transaction::Kind;
        auto holding = std::make_unique<server::Transaction>(*first, Kind::Write);
        first->exec("INSERT INTO t VALUES (1)");
        const auto soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        EXPECT_THROW({ server::Transaction late(*second, Kind::Write, soon); }, server::DatabaseBusy);

        // A writer without a deadline waits for the turn and then sees what the first committed.
        std::thread waiting([&] {
            server::Transaction next(*second, Kind::Write);
            second->exec("INSERT INTO t VALUES (2)");
            next.commit();
        });
        holding->commit();
        holding.reset();
        waiting.join();
        auto count = first->prepare("SELECT count(*) FROM t");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), 2);
    }
}

// Commits never fold the write-ahead log back themselves: the checkpointer's thread does, once
// the log is long, and what was written stays.
TEST(Database, TheWriteAheadLogIsCheckpointedOffTheCommittingThread) {
    const support::TempFolder folder("checkpoint");
    server::Database db((folder / "game.sqlite").string(), 2);
    auto lease = db.acquire();
    lease->exec("CREATE TABLE t (a BLOB)");
    // Each commit writes more pages than the checkpointer's threshold (a page a row at least).
    constexpr int kCommits = 4;
    constexpr int kRowsEach = server::Checkpointer::kPages;
    for (int i = 0; i < kCommits; ++i) {
        server::Transaction write(*lease, server::Transaction::Kind::Write);
        lease->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(kRowsEach) + ") INSERT INTO t SELECT randomblob(4096) FROM n");
        write.commit();
    }
    constexpr int kRows = kCommits * kRowsEach;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (db.checkpoints() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_GT(db.checkpoints(), 0u);
    auto count = lease->prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), kRows);
}

TEST(Migrations, StepsApplyOnceInOrderAndANewerFileIsRefused) {
    const support::TempFolder folder("migrations");
    const auto file = folder / "game.sqlite";
    {
        server::Connection db(file.string());
        const std::array<std::string_view, 1> v1{"CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);"};
        server::migrate(db, v1);
        server::migrate(db, v1);  // nothing to do the second time
        const std::array<std::string_view, 2> v2{v1[0], "ALTER TABLE t ADD COLUMN b INTEGER DEFAULT 2;"};
        server::migrate(db, v2);
        EXPECT_EQ(server::schemaVersion(db), 2);
        auto row = db.prepare("SELECT count(*), sum(a), sum(b) FROM t");
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.integer(0), 1);
        EXPECT_EQ(row.integer(1), 1);
        EXPECT_EQ(row.integer(2), 2);
        EXPECT_THROW(server::migrate(db, v1), server::DatabaseError);
    }
    {
        // A failing step leaves the file at the version before it.
        server::Connection db(file.string());
        const std::array<std::string_view, 3> broken{"SELECT 1;", "SELECT 1;", "CREATE TABLE t (a INTEGER);"};
        EXPECT_THROW(server::migrate(db, broken), server::DatabaseError);
        EXPECT_EQ(server::schemaVersion(db), 2);
    }
}

}  // namespace
}  // namespace servertest
