#include "tests/server/ServerFixture.h"

#include "server/Asio.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/Log.h"
#include "net/protocol/PubF.h"
#include "server/Admin.h"
#include "server/RequestHandler.h"

namespace servertest {
namespace {

using asio::ip::tcp;

class ResilienceTest : public ServerFixture {
protected:
    std::string info(std::int64_t id, const std::string& password) {
        return send(request(id, password, 707, std::to_string(id)));
    }
};

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Sends a scrambled request on an already opened socket and reads the decoded reply.
std::string exchange(tcp::socket& socket, std::uint16_t port, const std::string& plain) {
    asio::error_code error;
    socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) return "<connect: " + error.message() + ">";
    const timeval wait{20, 0};  // a reply that never comes fails the test instead of hanging it
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    asio::write(socket, asio::buffer(PubF::EncodeStr(plain)), error);
    std::string received;
    std::array<char, 4096> buffer{};
    while (!error && (received.empty() || received.back() != PubF::gInd)) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), error);
        received.append(buffer.data(), n);
    }
    if (received.empty() || received.back() != PubF::gInd) return "<no end byte>";
    received.pop_back();
    return PubF::DecodeStr(received);
}

// Another process that opens `count` connections to `port`, sends nothing and holds them until
// killed. Only system calls after the fork: the test process has other threads.
pid_t holdIdleConnections(std::uint16_t port, int count, const rlimit& limit) {
    const pid_t child = fork();
    if (child != 0) return child;
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    setrlimit(RLIMIT_NOFILE, &limit);  // the small limit is the server's, not this host's
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) break;
    }
    for (;;) pause();
}

TEST_F(ResilienceTest, OutOfDescriptorsTheServerPausesLogsOnceAndStillServesOthers) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitiser checks a virtual call by probing memory through a new pipe; with no
    // descriptor left that probe fails and the check reports a fault that is not there.
    GTEST_SKIP() << "needs a build without the sanitisers, whose checks take descriptors of their own";
#endif
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);

    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    asio::io_context io;
    tcp::socket asker(io);
    asker.open(tcp::v4());  // its descriptor is taken before there are none left
    engine::Log::clear();
    rlimit small = original;
    small.rlim_cur = openDescriptors() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &small), 0);

    const pid_t holder = holdIdleConnections(server_->port(), 300, original);
    ASSERT_GT(holder, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!engine::Log::contains("out of file descriptors") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();

    const std::string reply =
        exchange(asker, server_->port(), request(id, player.password, 707, std::to_string(id)));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(split(reply, '$')[0], "1") << reply;
    asker.close();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);

    EXPECT_EQ(engine::Log::count("out of file descriptors"), 1u);
    EXPECT_EQ(split(info(id, player.password), '$')[0], "1");
}

TEST_F(ResilienceTest, PastTheCapClientsWaitInTheBacklogAndAreAllAnswered) {
    adjust_ = [](server::Settings& s) {
        s.connectionCap = 4;
        s.idleTimeout = std::chrono::milliseconds(100);
    };
    startServer();
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);

    // Four silent connections fill the cap; a fifth client's request waits until they are answered
    // and closed after the idle time, and is then answered.
    asio::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 4; ++i) {
        held.emplace_back(io);
        held.back().connect({asio::ip::make_address("127.0.0.1"), server_->port()});
    }
    tcp::socket extra(io);
    EXPECT_EQ(split(exchange(extra, server_->port(), request(id, player.password, 707, std::to_string(id))),
                    '$')[0],
              "1");
    // A silent client is told, not dropped without a word.
    for (auto& socket : held) EXPECT_EQ(readReply(socket), server::RequestHandler::garbageReply());

    // Many one-request clients at once, sixteen times the cap: every one gets its reply.
    std::vector<std::string> replies(64);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < replies.size(); ++i)
        clients.emplace_back([&, i] {
            asio::io_context own;
            tcp::socket socket(own);
            replies[i] =
                exchange(socket, server_->port(), request(id, player.password, 707, std::to_string(id)));
        });
    for (auto& c : clients) c.join();
    for (const auto& reply : replies) EXPECT_EQ(split(reply, '$')[0], "1") << reply;
}

TEST_F(ResilienceTest, AnOutsideWriteLockDelaysNoReadAndWritersGive809AtTheirDeadline) {
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);

    server::Connection outside(settings().database.string());
    outside.exec("BEGIN IMMEDIATE");

    // Writers at once: each waits at most its request time-out, then 809 with nothing changed.
    std::vector<std::thread> writers;
    std::vector<std::string> replies(6);
    for (std::size_t i = 0; i < replies.size(); ++i)
        writers.emplace_back([&, i] { replies[i] = send(request(id, player.password, 713, "")); });
    // Reads go on meanwhile, on their own pool and without the write lock.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(split(info(id, player.password), '$')[0], "1");
    for (auto& w : writers) w.join();
    for (const auto& reply : replies) EXPECT_EQ(reply, "2$713$809$ServerBusy");
    EXPECT_EQ(send(request(id, "", 3000, "Phone#" + player.deviceSecret)), "2$3000$809$ServerBusy");

    outside.exec("ROLLBACK");
    // The session was never replaced, and writing works again.
    EXPECT_EQ(split(info(id, player.password), '$')[0], "1");
    EXPECT_EQ(split(send(request(id, player.password, 713, "")), '$')[0], "1");
}

TEST_F(ResilienceTest, GrantsPastTheCapAreRefusedAndTheRowNeverWraps) {
    const LoginReply player = login();
    const std::int64_t id = std::stoll(player.row[0]);
    server::Admin admin(server_->database(), server_->rules(), clock_);
    const auto before = admin.show(id);
    ASSERT_TRUE(before);
    struct Case {
        bool paid;
        std::int64_t amount;
    };
    // 20 free diamonds to start; the cap is 2,000,000,000 of a currency, free and paid together.
    for (const Case c : {Case{false, 2147483647}, Case{true, 2147483647}, Case{true, 1999999981},
                         Case{false, -2147483647}, Case{false, std::numeric_limits<std::int64_t>::max()}})
        EXPECT_FALSE(admin.grant(id, server::Currency::Diamond, c.paid, c.amount)) << c.amount;
    EXPECT_EQ(admin.show(id), before);
    EXPECT_TRUE(admin.grant(id, server::Currency::Diamond, true, 1999999980));
    EXPECT_FALSE(admin.grant(id, server::Currency::Diamond, false, 1));

    // A balance stored past the cap (written before there was one) shows unwrapped.
    unexplained_.insert(id);
    {
        auto lease = server_->database().acquire();
        lease
            ->prepare(
                "UPDATE currencies SET free = 4294967314, paid = 1 WHERE player_id = ? AND kind = 'diamond'")
            .bind(1, id)
            .run();
    }
    const auto reply = split(info(id, player.password), '$');
    ASSERT_EQ(reply.size(), 3u);
    const auto row = split(reply[2], ';');
    const std::int64_t free = std::stoll(row[5]), paid = std::stoll(row[6]), total = std::stoll(row[7]);
    EXPECT_GT(free, 1'000'000'000);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(total, free + paid);
}

}  // namespace
}  // namespace servertest
