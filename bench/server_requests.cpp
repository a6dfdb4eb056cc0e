// Requests per second of player information (707) over loopback with 64 concurrent clients,
// against the same load on a bare accept-read-write-close server, in one run.
#include <benchmark/benchmark.h>

#include "server/Asio.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "net/protocol/PubF.h"
#include "server/GameServer.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 64;
constexpr int kRequestsPerClient = 200;
constexpr auto kTimeCap = std::chrono::seconds(20);  // a load stops by itself even when slow

// Answers every connection with one canned reply after its first read, then closes.
class BareServer {
public:
    BareServer(std::size_t threads, std::string reply) : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}),
                                                        reply_(std::move(reply)) {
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

struct LoadResult {
    double seconds = 0;
    long requests = 0;
    long failures = 0;
};

// Every client sends its own pre-scrambled request over and over.
LoadResult runLoad(std::uint16_t port, const std::vector<std::string>& requests) {
    std::atomic<long> done{0}, failed{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (const auto& request : requests)
        clients.emplace_back([&, request] {
            asio::io_context io;
            std::string reply;
            for (int i = 0; i < kRequestsPerClient && Clock::now() - start < kTimeCap; ++i) {
                if (roundTrip(io, port, request, reply) && PubF::DecodeStr(reply.substr(0, reply.size() - 1))[0] == '1')
                    ++done;
                else
                    ++failed;
            }
        });
    for (auto& c : clients) c.join();
    return {std::chrono::duration<double>(Clock::now() - start).count(), done.load(), failed.load()};
}

std::string ask(std::uint16_t port, const std::string& plain) {
    asio::io_context io;
    std::string reply;
    if (!roundTrip(io, port, PubF::EncodeStr(plain), reply)) return {};
    reply.pop_back();
    return PubF::DecodeStr(reply);
}

void BM_PlayerInfoVersusBareServer(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("bench-server-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    server::Settings settings;
    settings.resourceRoot = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    settings.port = 0;
    settings.noticePort = 0;
    settings.database = folder / "bench.sqlite";
    {
        server::GameServer game(settings);
        game.start();
        const auto keys = ProtocolKeys::Load(settings.resolve(settings.protocolKeys));
        const std::string verifyTail = "#" + keys->verifyWord + "$";

        // One account per client, each with its own session.
        std::vector<std::string> requests;
        for (int i = 0; i < kClients; ++i) {
            const std::string login = ask(game.port(), "1.040#-1#" + verifyTail + "3000$BenchPhone");
            const auto data = login.substr(login.find('$', 2) + 1);
            const std::string id = data.substr(0, data.find(';'));
            std::size_t at = data.find('&');
            at = data.find('&', at + 1);
            const std::string password = data.substr(at + 1, data.find('&', at + 1) - at - 1);
            requests.push_back(PubF::EncodeStr("1.040#" + id + "#" + password + verifyTail + "707$" + id));
        }
        const std::string cannedReply = requests.front() + PubF::gInd;
        BareServer bare(settings.threads, cannedReply);

        for (auto _ : state) {
            const LoadResult bareLoad = runLoad(bare.port(), requests);
            const LoadResult gameLoad = runLoad(game.port(), requests);
            state.SetIterationTime(bareLoad.seconds + gameLoad.seconds);
            const double bareRate = bareLoad.requests / bareLoad.seconds;
            const double gameRate = gameLoad.requests / gameLoad.seconds;
            state.counters["bare_req_per_s"] = bareRate;
            state.counters["707_req_per_s"] = gameRate;
            state.counters["707_vs_bare"] = bareRate > 0 ? gameRate / bareRate : 0;
            state.counters["failures"] = static_cast<double>(bareLoad.failures + gameLoad.failures);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_PlayerInfoVersusBareServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
