// Requests per second and latency of three requests over loopback, each against the same load on
// a bare accept-read-write-close server (its floor) in the same run, at 1, 16, 64 and 256 clients:
// the player row (707, a read), the login of a known account (3000) and the last-device record
// (715, a small write). Each client has its own account and opens a fresh connection per request.
// Then a burst of 1,024 one-request clients at once (the player row), past any connection cap:
// how many were answered, and how long the last one waited, against the bare server.
#include <benchmark/benchmark.h>

#include "server/Asio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "net/protocol/ProtocolKeys.h"
#include "net/protocol/PubF.h"
#include "server/GameServer.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr auto kLoadTime = std::chrono::milliseconds(1000);  // per server and run
constexpr int kMostClients = 256;

// Answers every connection with one canned reply after its first read, then closes.
class BareServer {
public:
    BareServer(std::size_t threads, std::string reply)
        : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), reply_(std::move(reply)) {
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
        explicit Connection(tcp::socket s, const std::string& r) : socket(std::move(s)), reply(r) {}
        void start() {
            socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](const asio::error_code& e, std::size_t) {
                if (e) return;
                asio::async_write(self->socket, asio::buffer(self->reply), [self](const asio::error_code&, std::size_t) {
                    asio::error_code ignored;
                    self->socket.close(ignored);
                });
            });
        }
        tcp::socket socket;
        const std::string& reply;
        std::array<char, 4096> buffer{};
    };

    void accept() {
        acceptor_.async_accept(asio::make_strand(io_), [this](const asio::error_code& e, tcp::socket socket) {
            if (e == asio::error::operation_aborted) return;
            if (!e) std::make_shared<Connection>(std::move(socket), reply_)->start();
            accept();
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::string reply_;
    std::vector<std::thread> threads_;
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

// Every client sends its own pre-scrambled request over and over for the load time.
LoadResult runLoad(std::uint16_t port, const std::vector<std::string>& requests) {
    std::atomic<long> failed{0};
    std::vector<std::vector<double>> latencies(requests.size());
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (std::size_t c = 0; c < requests.size(); ++c)
        clients.emplace_back([&, c] {
            asio::io_context io;
            std::string reply;
            auto& mine = latencies[c];
            mine.reserve(4096);
            while (Clock::now() - start < kLoadTime) {
                const auto sent = Clock::now();
                if (roundTrip(io, port, requests[c], reply) && succeeded(reply))
                    mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                else
                    ++failed;
            }
        });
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

enum class Kind { PlayerInfo, Login, Write };

struct Account {
    std::string id;
    std::string password;
    std::string deviceSecret;
};

// One game server and one account per client, made once for every benchmark of the run.
class Setup {
public:
    Setup() : folder_(std::filesystem::temp_directory_path() / ("bench-server-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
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
            case Kind::Login: return "1.040#" + a.id + "#" + verifyTail_ + "3000$BenchPhone#" + a.deviceSecret;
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
    std::string cannedReply(Kind kind) const { return PubF::EncodeStr(ask(plain(kind, accounts_.front()))) + PubF::gInd; }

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
    BareServer bare(s.threads(), s.cannedReply(kind));
    for (auto _ : state) {
        const LoadResult floor = runLoad(bare.port(), requests);
        const LoadResult ours = runLoad(s.port(), requests);
        state.SetIterationTime(2 * std::chrono::duration<double>(kLoadTime).count());
        state.counters["bare_per_s"] = floor.perSecond;
        state.counters["ours_per_s"] = ours.perSecond;
        state.counters["ratio"] = floor.perSecond > 0 ? ours.perSecond / floor.perSecond : 0;
        state.counters["bare_p50_us"] = floor.p50us;
        state.counters["bare_p99_us"] = floor.p99us;
        state.counters["ours_p50_us"] = ours.p50us;
        state.counters["ours_p99_us"] = ours.p99us;
        state.counters["failures"] = static_cast<double>(floor.failures + ours.failures);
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
        state.counters["ratio"] = ours.ms > 0 ? floor.ms / ours.ms : 0;
    }
}

// Logins last: they replace the sessions the other two use.
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, player_info_707, Kind::PlayerInfo)
    ->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRequestClientsAtOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, write_715, Kind::Write)
    ->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RequestsVersusBareServer, login_3000, Kind::Login)
    ->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
