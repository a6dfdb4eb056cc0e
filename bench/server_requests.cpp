// Requests per second and latency of three requests over loopback, each against the same load on
// its floors in the same run (short rounds taken in turn, medians over the rounds), at 1, 16, 64 and
// 256 clients: the player row (707, a read), the login of a known account (3000) and the
// last-device record (715, a small write). Each client has its own account and opens a fresh
// connection per request. The floors answer with our reply:
//   bare        accept, read, write, close
//   bare_close  the same with our close protocol (no delay, a deadline, shutdown and drain)
//   group_sql   (writes and logins, the headline) bare_close that hands the SQLite statements our
//               server ran for that client's request (traced from our server) to one writer thread
//               off the network threads, which commits the writes waiting together, up to 64 in one
//               transaction with a savepoint each (as ours writes), then answers them
//   same_sql    the same statements run on the network thread in one transaction per request, one
//               transaction at a time (the serial floor)
//   old_racing_sql  the same with every connection racing for the write lock (SQLite's busy
//               handler sleeps the losers), kept for comparison with earlier figures
//   read_sql    (reads) bare_close that first runs the statements our server ran for the read, in
//               one read transaction per request, side by side
// Every ratio is ours against the floor in cost (time per request): above 1, ours is slower.
// Then a burst of 1,024 one-request clients at once (the player row), past any connection cap:
// how many were answered, and how long the last one waited, against the bare server.
#include <benchmark/benchmark.h>

#include "server/Asio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include <sys/resource.h>
#include <unistd.h>

#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"
#include "net/transport/NetClient.h"
#include "server/GameServer.h"
#include "server/Heap.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Per server and row: a warm-up, then rounds taken in turn with the row's other servers.
constexpr auto kWarmUp = std::chrono::milliseconds(200);
constexpr auto kRound = std::chrono::milliseconds(300);
constexpr int kRounds = 7;
constexpr int kMostClients = 256;

// How a floor answers: with our close protocol or without, after some work on the request. The
// work calls `answer` once it is done, on whatever thread it finished on.
struct FloorWay {
    using Answer = std::function<void()>;
    bool closeProtocol = false;
    std::function<void(const std::string& request, Answer answer)> work;
};

// Answers every connection with one canned reply after its first read; then closes, or with our
// close protocol shuts its side down and drains the peer's before closing.
class BareServer {
public:
    BareServer(std::size_t threads, std::string reply, FloorWay way = {})
        : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}),
          reply_(std::move(reply)),
          way_(std::move(way)) {
        accept();
        for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
    }
    ~BareServer() {
        io_.stop();
        for (auto& t : threads_) t.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

private:
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(tcp::socket s, const BareServer& o)
            : socket(std::move(s)), deadline(socket.get_executor()), owner(o) {}
        void start() {
            if (owner.way_.closeProtocol) {
                asio::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                deadline.expires_after(std::chrono::seconds(3));
                deadline.async_wait([self = shared_from_this()](const asio::error_code& e) {
                    if (!e) self->close();
                });
            }
            socket.async_read_some(
                asio::buffer(buffer), [self = shared_from_this()](const asio::error_code& e, std::size_t n) {
                    if (e) return self->close();
                    if (!self->owner.way_.work) return self->answer();
                    self->owner.way_.work(std::string(self->buffer.data(), n), [self] {
                        asio::dispatch(self->socket.get_executor(), [self] { self->answer(); });
                    });
                });
        }
        void answer() {
            asio::async_write(socket, asio::buffer(owner.reply_),
                              [self = shared_from_this()](const asio::error_code& e, std::size_t) {
                                  if (e || !self->owner.way_.closeProtocol) return self->close();
                                  asio::error_code ignored;
                                  self->socket.shutdown(tcp::socket::shutdown_send, ignored);
                                  self->drain();
                              });
        }
        void drain() {
            socket.async_read_some(asio::buffer(buffer),
                                   [self = shared_from_this()](const asio::error_code& e, std::size_t) {
                                       if (e) return self->close();
                                       self->drain();
                                   });
        }
        void close() {
            asio::error_code ignored;
            deadline.cancel();
            socket.close(ignored);
        }
        tcp::socket socket;
        asio::steady_timer deadline;
        const BareServer& owner;
        std::array<char, 4096> buffer{};
    };

    void accept() {
        acceptor_.async_accept(asio::make_strand(io_), [this](const asio::error_code& e, tcp::socket socket) {
            if (e == asio::error::operation_aborted) return;
            if (!e) std::make_shared<Connection>(std::move(socket), *this)->start();
            if (e == asio::error::no_descriptors) {
                // Out of descriptors: the waiting client stays queued until some close.
                pause_.expires_after(std::chrono::milliseconds(1));
                pause_.async_wait([this](const asio::error_code& error) {
                    if (!error) accept();
                });
                return;
            }
            accept();
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::steady_timer pause_{acceptor_.get_executor()};
    std::string reply_;
    FloorWay way_;
    std::vector<std::thread> threads_;
};

// ---- the same-statement floor

// Every statement our server's connections start, as SQLite expands it, while capturing.
struct StatementTrace {
    std::mutex mutex;
    std::atomic<bool> capturing{false};  // read before the lock: the servers pay nothing else while off
    std::vector<std::string> statements;
};

StatementTrace& trace() {
    static StatementTrace instance;
    return instance;
}

int traceStatement(unsigned, void*, void* statement, void* text) {
    if (static_cast<const char*>(text)[0] == '-' && static_cast<const char*>(text)[1] == '-')
        return 0;  // a trigger
    auto& t = trace();
    if (!t.capturing) return 0;
    std::lock_guard lock(t.mutex);
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        t.statements.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// Installed on every connection the process opens from then on (our server's among them).
int traceConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

bool framing(const std::string& sql) {
    return sql.starts_with("BEGIN") || sql == "COMMIT" || sql.starts_with("SAVEPOINT") ||
           sql.starts_with("RELEASE") || sql.starts_with("ROLLBACK");
}

// What our server ran for each client's request (beside the transaction around it), over a copy of
// its database.
struct Captured {
    std::filesystem::path database;
    std::unordered_map<std::string, std::vector<std::string>> byRequest;
};

// Runs a request's statements in one transaction per request, on connections opened as ours are,
// over a copy of our database.
class SameStatements {
public:
    enum class Way { Serialised, Racing, Read, Grouped };
    SameStatements(std::shared_ptr<const Captured> captured, Way way)
        : database_(captured->database),
          captured_(std::move(captured)),
          byRequest_(captured_->byRequest),
          way_(way) {}
    ~SameStatements() {
        if (writer_.joinable()) {
            {
                std::lock_guard lock(groupMutex_);
                ending_ = true;
            }
            groupWake_.notify_one();
            writer_.join();
        }
        for (auto& c : free_) close(*c);
    }

    // Grouped: the request waits for the writer thread, which commits the writes waiting together
    // (up to 64 in one transaction, each in a savepoint of its own, as ours does), then answers each.
    void submit(const std::string& request, FloorWay::Answer answer) {
        if (way_ != Way::Grouped) {
            run(request);
            return answer();
        }
        {
            std::lock_guard lock(groupMutex_);
            waiting_.push_back({request, std::move(answer)});
            if (!writer_.joinable()) writer_ = std::thread([this] { writeGroups(); });
        }
        groupWake_.notify_one();
    }

    void run(const std::string& request) {
        const auto found = byRequest_.find(request);
        if (found == byRequest_.end()) {
            ++unknown;
            return;
        }
        std::unique_ptr<Db> db = acquire();
        {
            std::unique_lock one(writing_, std::defer_lock);
            if (way_ == Way::Serialised) one.lock();
            step(*db, way_ == Way::Read ? "BEGIN" : "BEGIN IMMEDIATE");
            for (const auto& sql : found->second) step(*db, sql);
            step(*db, "COMMIT");
        }
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(db));
    }
    std::atomic<long> unknown{0}, failed{0};

private:
    struct Db {
        sqlite3* handle = nullptr;
        std::map<std::string, sqlite3_stmt*> kept;
    };
    struct Waiting {
        std::string request;
        FloorWay::Answer answer;
    };
    static constexpr std::size_t kGroupMost = 64;

    void writeGroups() {
        std::unique_ptr<Db> db = acquire();
        std::unique_lock lock(groupMutex_);
        for (;;) {
            groupWake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty()) break;
            std::vector<Waiting> group;
            const std::size_t n = std::min(waiting_.size(), kGroupMost);
            group.assign(std::make_move_iterator(waiting_.begin()),
                         std::make_move_iterator(waiting_.begin() + n));
            waiting_.erase(waiting_.begin(), waiting_.begin() + n);
            lock.unlock();
            step(*db, "BEGIN IMMEDIATE");
            for (const auto& w : group) {
                const auto found = byRequest_.find(w.request);
                if (found == byRequest_.end()) {
                    ++unknown;
                    continue;
                }
                step(*db, "SAVEPOINT one");
                for (const auto& sql : found->second) step(*db, sql);
                step(*db, "RELEASE one");
            }
            step(*db, "COMMIT");
            for (auto& w : group) w.answer();
            lock.lock();
        }
        lock.unlock();
        std::lock_guard keep(mutex_);
        free_.push_back(std::move(db));
    }

    std::unique_ptr<Db> acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                auto db = std::move(free_.back());
                free_.pop_back();
                return db;
            }
        }
        auto db = std::make_unique<Db>();
        sqlite3_open_v2(database_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db->handle, 60000);
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"})
            sqlite3_exec(db->handle, pragma, nullptr, nullptr, nullptr);
        return db;
    }

    void step(Db& db, const std::string& sql) {
        sqlite3_stmt*& statement = db.kept[sql];
        if (!statement && sqlite3_prepare_v2(db.handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ++failed;
            return;
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) ++failed;
        sqlite3_reset(statement);
    }

    static void close(Db& db) {
        for (auto& [sql, statement] : db.kept) sqlite3_finalize(statement);
        sqlite3_close(db.handle);
    }

    std::filesystem::path database_;
    std::shared_ptr<const Captured> captured_;
    const std::unordered_map<std::string, std::vector<std::string>>& byRequest_;
    Way way_;
    std::mutex writing_;  // held across a transaction when serialised
    std::mutex mutex_;
    std::vector<std::unique_ptr<Db>> free_;
    std::mutex groupMutex_;
    std::condition_variable groupWake_;
    std::vector<Waiting> waiting_;
    bool ending_ = false;
    std::thread writer_;
};

// One request on a fresh connection, read to the end byte; false on any failure.
bool roundTrip(asio::io_context& io, std::uint16_t port, const std::string& bytes, std::string& reply) {
    asio::error_code error;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) return false;
    // Closing with a reset leaves no TIME_WAIT behind: a run opens far more connections than
    // there are ports to wait on.
    socket.set_option(asio::socket_base::linger(true, 0), error);
    asio::write(socket, asio::buffer(bytes), error);
    if (error) return false;
    reply.clear();
    std::array<char, 4096> buffer{};
    while (reply.empty() || reply.back() != PubF::gInd) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), error);
        if (error) return false;
        reply.append(buffer.data(), n);
    }
    return true;
}

bool succeeded(const std::string& reply) {
    const std::string plain = PubF::DecodeStr(std::string_view(reply).substr(0, reply.size() - 1));
    return plain.size() > 1 && plain[0] == '1' && plain[1] == '$';
}

struct LoadResult {
    double perSecond = 0;
    double p50us = 0;
    double p99us = 0;
    long failures = 0;
};

// Every client sends its own pre-scrambled request over and over for `length`; the clock starts once
// every client thread is up, so making 256 threads is not counted.
LoadResult runLoad(std::uint16_t port, const std::vector<std::string>& requests, Clock::duration length) {
    std::atomic<long> failed{0};
    std::latch ready(static_cast<std::ptrdiff_t>(requests.size()));
    std::promise<void> go;
    const std::shared_future<void> started = go.get_future().share();
    std::vector<std::vector<double>> latencies(requests.size());
    Clock::time_point start;
    std::vector<std::thread> clients;
    for (std::size_t c = 0; c < requests.size(); ++c)
        clients.emplace_back([&, c] {
            asio::io_context io;
            std::string reply;
            auto& mine = latencies[c];
            mine.reserve(4096);
            ready.count_down();
            started.wait();
            while (Clock::now() - start < length) {
                const auto sent = Clock::now();
                if (roundTrip(io, port, requests[c], reply) && succeeded(reply))
                    mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                else
                    ++failed;
            }
        });
    ready.wait();
    start = Clock::now();
    go.set_value();
    for (auto& c : clients) c.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    LoadResult result;
    result.failures = failed.load();
    if (all.empty()) return result;
    result.perSecond = static_cast<double>(all.size()) / seconds;
    auto at = [&all](double q) {
        auto nth = all.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(all.size() - 1));
        std::nth_element(all.begin(), nth, all.end());
        return *nth;
    };
    result.p50us = at(0.50);
    result.p99us = at(0.99);
    return result;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The servers of one row loaded in turn, in short rounds, so a machine whose load moves from one
// second to the next weighs on every server alike. A warm-up round first (connections, caches, the
// database's pages) that counts for nobody; each round starts with another server; every figure is
// the median over the rounds: rates, latencies, and each server's ratio to ours within a round.
struct Compared {
    std::vector<LoadResult> median;  // per server
    // Per server: median over the rounds of its rate / the last's, the last's cost against its own
    // (above 1: the last is slower).
    std::vector<double> ratioToLast;
    long failures = 0;
};

Compared compareLoads(const std::vector<std::uint16_t>& ports, const std::vector<std::string>& requests) {
    const std::size_t n = ports.size();
    for (auto port : ports) runLoad(port, requests, kWarmUp);
    std::vector<std::vector<LoadResult>> rounds(n);
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t server = (k + static_cast<std::size_t>(round)) % n;
            rounds[server].push_back(runLoad(ports[server], requests, kRound));
        }
    Compared out;
    for (std::size_t server = 0; server < n; ++server) {
        std::vector<double> rates, p50s, p99s, ratios;
        for (int round = 0; round < kRounds; ++round) {
            const LoadResult& mine = rounds[server][static_cast<std::size_t>(round)];
            const LoadResult& last = rounds[n - 1][static_cast<std::size_t>(round)];
            rates.push_back(mine.perSecond);
            p50s.push_back(mine.p50us);
            p99s.push_back(mine.p99us);
            ratios.push_back(last.perSecond > 0 ? mine.perSecond / last.perSecond : 0);
            out.failures += mine.failures;
        }
        out.median.push_back({median(rates), median(p50s), median(p99s), 0});
        out.ratioToLast.push_back(median(ratios));
    }
    return out;
}

enum class Kind { PlayerInfo, Login, Write };

struct Account {
    std::string id;
    std::string password;
    std::string deviceSecret;
};

// One game server and one account per client, made once for every benchmark of the run.
class Setup {
public:
    Setup()
        : folder_(std::filesystem::temp_directory_path() / ("bench-server-" + std::to_string(::getpid()))) {
        // As the gameserver program runs; BENCH_GLIBC_TRIM=1 leaves glibc's trimming on, to compare.
        if (!std::getenv("BENCH_GLIBC_TRIM")) server::KeepFreedHeap();
        std::filesystem::create_directories(folder_);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
        settings_.resourceRoot = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
        settings_.port = 0;
        settings_.noticePort = 0;
        settings_.database = folder_ / "bench.sqlite";
        game_ = std::make_unique<server::GameServer>(settings_);
        game_->start();
        const auto keys = ProtocolKeys::Load(settings_.resolve(settings_.protocolKeys));
        verifyTail_ = "#" + keys->verifyWord + "$";
        for (int i = 0; i < kMostClients; ++i) {
            // Row & configuration & password & port & device secret.
            const std::string login = ask("1.040#-1#" + verifyTail_ + "3000$BenchPhone");
            const auto data = login.substr(login.find('$', 2) + 1);
            Account a;
            a.id = data.substr(0, data.find(';'));
            std::size_t at = data.find('&');
            at = data.find('&', at + 1);
            a.password = data.substr(at + 1, data.find('&', at + 1) - at - 1);
            a.deviceSecret = data.substr(data.rfind('&') + 1);
            accounts_.push_back(std::move(a));
        }
    }
    ~Setup() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::uint16_t port() const { return game_->port(); }
    std::size_t threads() const { return settings_.threads; }

    std::string plain(Kind kind, const Account& a) const {
        switch (kind) {
            case Kind::PlayerInfo: return "1.040#" + a.id + "#" + a.password + verifyTail_ + "707$" + a.id;
            // A login replaces the session, which only later logins of the same client use.
            case Kind::Login:
                return "1.040#" + a.id + "#" + verifyTail_ + "3000$BenchPhone#" + a.deviceSecret;
            case Kind::Write: return "1.040#" + a.id + "#" + a.password + verifyTail_ + "715$BenchPhone";
        }
        return {};
    }
    // Reads and writes must come before any login, which ends the account's session.
    std::vector<std::string> requests(Kind kind, std::size_t clients) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < clients; ++i) out.push_back(PubF::EncodeStr(plain(kind, accounts_[i])));
        return out;
    }
    // The reply our server gives, for the bare server to send back.
    std::string cannedReply(Kind kind) const {
        return PubF::EncodeStr(ask(plain(kind, accounts_.front()))) + PubF::gInd;
    }

    // What our server ran for each client's request (beside the transaction around it), and a copy
    // of the database as it stands, for the same-statement floor. A login's capture is itself a
    // login: take it only once the reads and writes are done.
    // `requests` as the clients send them (the scrambler's bytes differ from one encoding to the next).
    std::shared_ptr<const Captured> capture(Kind kind, const std::vector<std::string>& requests) const {
        std::unordered_map<std::string, std::vector<std::string>> byRequest;
        const std::size_t clients = requests.size();
        for (std::size_t i = 0; i < clients; ++i) {
            {
                std::lock_guard lock(trace().mutex);
                trace().statements.clear();
                trace().capturing = true;
            }
            ask(plain(kind, accounts_[i]));
            std::lock_guard lock(trace().mutex);
            trace().capturing = false;
            auto& mine = byRequest[requests[i]];
            for (auto& sql : trace().statements)
                if (!framing(sql)) mine.push_back(std::move(sql));
        }
        const auto copy = folder_ / ("floor-" + std::to_string(clients) + ".sqlite");
        std::filesystem::remove(copy);
        sqlite3* db = nullptr;
        sqlite3_open_v2(settings_.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, ("VACUUM INTO '" + copy.string() + "'").c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return std::make_shared<const Captured>(Captured{copy, std::move(byRequest)});
    }

    std::string ask(const std::string& plain) const {
        asio::io_context io;
        std::string reply;
        if (!roundTrip(io, game_->port(), PubF::EncodeStr(plain), reply)) return {};
        reply.pop_back();
        return PubF::DecodeStr(reply);
    }

private:
    std::filesystem::path folder_;
    server::Settings settings_;
    std::unique_ptr<server::GameServer> game_;
    std::string verifyTail_;
    std::vector<Account> accounts_;
};

Setup& setup() {
    static Setup shared;
    return shared;
}

void BM_RequestsVersusBareServer(benchmark::State& state, Kind kind) {
    const auto clients = static_cast<std::size_t>(state.range(0));
    Setup& s = setup();
    const auto requests = s.requests(kind, clients);
    const std::string reply = s.cannedReply(kind);
    BareServer bare(s.threads(), reply);
    BareServer closing(s.threads(), reply, {true, nullptr});
    // Reads capture their statements too: a read changes nothing, so capturing one costs nothing.
    const auto captured = s.capture(kind, requests);
    using Way = SameStatements::Way;
    std::vector<std::pair<std::string, std::unique_ptr<SameStatements>>> ways;
    if (kind == Kind::PlayerInfo) {
        ways.emplace_back("read_sql", std::make_unique<SameStatements>(captured, Way::Read));
    } else {
        ways.emplace_back("group_sql", std::make_unique<SameStatements>(captured, Way::Grouped));
        ways.emplace_back("same_sql", std::make_unique<SameStatements>(captured, Way::Serialised));
        ways.emplace_back("old_racing_sql", std::make_unique<SameStatements>(captured, Way::Racing));
    }
    std::vector<std::unique_ptr<BareServer>> sqlServers;
    for (auto& [name, statements] : ways)
        sqlServers.push_back(std::make_unique<BareServer>(
            s.threads(), reply,
            FloorWay{true, [st = statements.get()](const std::string& r, FloorWay::Answer answer) {
                         st->submit(r, std::move(answer));
                     }}));
    std::vector<std::uint16_t> ports{bare.port(), closing.port()};
    for (const auto& server : sqlServers) ports.push_back(server->port());
    ports.push_back(s.port());  // ours last: the ratios are to it
    for (auto _ : state) {
        const Compared c = compareLoads(ports, requests);
        const LoadResult& floor = c.median[0];
        const LoadResult& ours = c.median.back();
        const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
        state.SetIterationTime(static_cast<double>(ports.size()) *
                               (seconds(kWarmUp) + kRounds * seconds(kRound)));
        state.counters["ours_per_s"] = ours.perSecond;
        state.counters["bare_per_s"] = floor.perSecond;
        state.counters["ratio"] = c.ratioToLast[0];
        state.counters["bare_close_per_s"] = c.median[1].perSecond;
        state.counters["close_ratio"] = c.ratioToLast[1];
        for (std::size_t w = 0; w < ways.size(); ++w) {
            const std::string& name = ways[w].first;
            const std::string prefix = name == "same_sql" ? "sql" : name;
            state.counters[name + "_per_s"] = c.median[2 + w].perSecond;
            state.counters[prefix + "_ratio"] = c.ratioToLast[2 + w];
            state.counters[name + "_p50_us"] = c.median[2 + w].p50us;
            state.counters[prefix + "_failed"] = static_cast<double>(ways[w].second->failed);
            state.counters[prefix + "_unknown"] = static_cast<double>(ways[w].second->unknown);
        }
        state.counters["bare_p50_us"] = floor.p50us;
        state.counters["bare_p99_us"] = floor.p99us;
        state.counters["ours_p50_us"] = ours.p50us;
        state.counters["ours_p99_us"] = ours.p99us;
        state.counters["failures"] = static_cast<double>(c.failures);
    }
}

// Every client connects at once and sends one request; how many went unanswered and how long the
// burst took.
struct BurstResult {
    long unanswered = 0;
    double ms = 0;
};

BurstResult runBurst(std::uint16_t port, const std::vector<std::string>& requests) {
    std::atomic<long> unanswered{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (const auto& bytes : requests)
        clients.emplace_back([&] {
            asio::io_context io;
            std::string reply;
            if (!roundTrip(io, port, bytes, reply) || !succeeded(reply)) ++unanswered;
        });
    for (auto& c : clients) c.join();
    return {unanswered.load(), std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

void BM_OneRequestClientsAtOnce(benchmark::State& state) {
    constexpr std::size_t kBurst = 1024;
    Setup& s = setup();
    // The accounts' player rows, round robin: the burst is about connections, not accounts.
    const auto rows = s.requests(Kind::PlayerInfo, kMostClients);
    std::vector<std::string> requests;
    for (std::size_t i = 0; i < kBurst; ++i) requests.push_back(rows[i % rows.size()]);
    BareServer bare(s.threads(), s.cannedReply(Kind::PlayerInfo));
    for (auto _ : state) {
        const BurstResult floor = runBurst(bare.port(), requests);
        const BurstResult ours = runBurst(s.port(), requests);
        state.SetIterationTime((floor.ms + ours.ms) / 1000);
        state.counters["bare_unanswered"] = static_cast<double>(floor.unanswered);
        state.counters["ours_unanswered"] = static_cast<double>(ours.unanswered);
        state.counters["bare_ms"] = floor.ms;
        state.counters["ours_ms"] = ours.ms;
        state.counters["ratio"] = floor.ms > 0 ? ours.ms / floor.ms : 0;
    }
}

// One client's round trip of the player row through the game's transport (a pooled worker, the
// caller waiting for the reply as the game's frame does, a frame's length at a time) beside a bare
// blocking socket doing the same exchange with the same server, in turn.
void BM_ClientRoundTrip(benchmark::State& state) {
    Setup& s = setup();
    const std::string request = s.requests(Kind::PlayerInfo, 1).front();
    asio::io_context io;
    std::string reply;
    std::vector<double> ours, bare;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (auto _ : state) {
        const auto begin = Clock::now();
        {
            NetClient client;
            client.Send("127.0.0.1", s.port(), request, 5000, false);
            while (!client.Finished()) NetClient::WaitForReply(Clock::now() + std::chrono::milliseconds(33));
            if (client.Status() != NetClientStatus::Complete)
                state.SkipWithError("no reply through the transport");
        }
        const auto middle = Clock::now();
        if (!roundTrip(io, s.port(), request, reply)) state.SkipWithError("no reply to the bare socket");
        const auto end = Clock::now();
        ours.push_back(micros(middle - begin));
        bare.push_back(micros(end - middle));
        state.SetIterationTime(std::chrono::duration<double>(middle - begin).count());
    }
    const double oursMicros = median(std::move(ours)), bareMicros = median(std::move(bare));
    state.counters["ours_us"] = oursMicros;
    state.counters["bare_socket_us"] = bareMicros;
    state.counters["ratio"] = bareMicros > 0 ? oursMicros / bareMicros : 0;
}
BENCHMARK(BM_ClientRoundTrip)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Ten thousand clients connect at once, each sending one request on its own connection, all from
// one process on a few threads (asynchronous sockets, not a thread each): every one must be
// answered. Our server runs on its shipped limits, so most clients wait in its listen queue past
// the connection cap; the bare servers (without and with our close protocol) take every
// connection at once. Latency runs from the client's connect to its reply's end byte.
struct CrowdResult {
    long unanswered = 0;
    double p50ms = 0, p99ms = 0, maxMs = 0, totalMs = 0;
};

CrowdResult runCrowd(std::uint16_t port, const std::vector<std::string>& requests, std::size_t threads) {
    struct Client {
        Client(asio::io_context& io, const std::string& b) : socket(io), bytes(b) {}
        void start(const tcp::endpoint& server) {
            started = Clock::now();
            socket.async_connect(server, [this](const asio::error_code& error) {
                if (error) return;
                asio::error_code ignored;
                socket.set_option(asio::socket_base::linger(true, 0), ignored);  // no TIME_WAIT left behind
                asio::async_write(socket, asio::buffer(bytes),
                                  [this](const asio::error_code& error, std::size_t) {
                                      if (!error) read();
                                  });
            });
        }
        void read() {
            socket.async_read_some(
                asio::buffer(buffer), [this](const asio::error_code& error, std::size_t n) {
                    if (error) return;
                    reply.append(buffer.data(), n);
                    if (reply.back() != PubF::gInd) return read();
                    if (succeeded(reply))
                        ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                    asio::error_code ignored;
                    socket.close(ignored);
                });
        }
        tcp::socket socket;
        const std::string& bytes;
        std::string reply;
        std::array<char, 1024> buffer{};
        Clock::time_point started;
        double ms = -1;  // unanswered
    };
    asio::io_context io;
    std::vector<std::unique_ptr<Client>> clients;
    for (const auto& bytes : requests) clients.push_back(std::make_unique<Client>(io, bytes));
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
    const auto start = Clock::now();
    for (auto& c : clients) c->start(server);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back([&io] { io.run(); });
    for (auto& t : pool) t.join();
    CrowdResult result;
    result.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::vector<double> times;
    for (const auto& c : clients) {
        if (c->ms < 0)
            ++result.unanswered;
        else
            times.push_back(c->ms);
    }
    if (times.empty()) return result;
    std::sort(times.begin(), times.end());
    auto at = [&times](double q) {
        return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    result.p50ms = at(0.50);
    result.p99ms = at(0.99);
    result.maxMs = times.back();
    return result;
}

// Both ends of every connection live in this process.
bool raiseDescriptorLimit(std::size_t needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= needed;
}

void BM_TenThousandOneRequestClients(benchmark::State& state) {
    constexpr std::size_t kCrowd = 10'000;
    Setup& s = setup();
    // Our side holds up to its connection cap (1,024), the bare one what it has not yet closed.
    if (!raiseDescriptorLimit(kCrowd + 2 * 1024 + 256)) {
        state.SkipWithError("too few file descriptors for 10,000 clients");
        return;
    }
    const auto rows = s.requests(Kind::PlayerInfo, kMostClients);
    std::vector<std::string> requests;
    for (std::size_t i = 0; i < kCrowd; ++i) requests.push_back(rows[i % rows.size()]);
    BareServer bare(s.threads(), s.cannedReply(Kind::PlayerInfo));
    BareServer closing(s.threads(), s.cannedReply(Kind::PlayerInfo), {true, nullptr});
    for (auto _ : state) {
        const CrowdResult floor = runCrowd(bare.port(), requests, 4);
        const CrowdResult closeFloor = runCrowd(closing.port(), requests, 4);
        const CrowdResult ours = runCrowd(s.port(), requests, 4);
        state.SetIterationTime((floor.totalMs + closeFloor.totalMs + ours.totalMs) / 1000);
        // The bare server closes with the reply still unread at times: a reset can lose it.
        state.counters["bare_unanswered"] = static_cast<double>(floor.unanswered);
        state.counters["bare_close_unanswered"] = static_cast<double>(closeFloor.unanswered);
        state.counters["bare_close_p99_ms"] = closeFloor.p99ms;
        state.counters["ours_unanswered"] = static_cast<double>(ours.unanswered);
        state.counters["bare_p50_ms"] = floor.p50ms;
        state.counters["bare_p99_ms"] = floor.p99ms;
        state.counters["bare_max_ms"] = floor.maxMs;
        state.counters["ours_p50_ms"] = ours.p50ms;
        state.counters["ours_p99_ms"] = ours.p99ms;
        state.counters["ours_max_ms"] = ours.maxMs;
        state.counters["p99_ratio"] = floor.p99ms > 0 ? ours.p99ms / floor.p99ms : 0;
    }
}

// The numbers of clients each comparison runs at.
void ClientCounts(benchmark::internal::Benchmark* b) {
    for (int clients : {1, 16, 64, 256}) b->Arg(clients);
}

// Logins last: they replace the sessions the other two use.
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, player_info_707, Kind::PlayerInfo)
    ->Apply(ClientCounts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRequestClientsAtOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandOneRequestClients)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, write_715, Kind::Write)
    ->Apply(ClientCounts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, login_3000, Kind::Login)
    ->Apply(ClientCounts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
