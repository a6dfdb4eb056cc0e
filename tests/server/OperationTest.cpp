// What the operator sees of a running server: a line per request, and a stop that loses nothing.
#include "tests/server/ServerFixture.h"

#include "server/Asio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "base/Log.h"
#include "net/protocol/PubF.h"
#include "server/LogBudget.h"
#include "server/ServerLog.h"

namespace servertest {
namespace {

class OperationTest : public ServerFixture {};

// One connection holds the server's only place with half a request; three clients sent whole
// requests behind it and wait in the listen queue.
class AtTheCap : public ServerFixture {
protected:
    void SetUp() override {
        adjust_ = [](server::Settings& s) {
            s.connectionCap = 1;
            s.requestTimeout = std::chrono::seconds(10);
            s.shutdownGrace = std::chrono::seconds(10);
        };
        base::Log::clear();
        ServerFixture::SetUp();
        whole_ = PubF::EncodeStr(request(-1, "", 3000, "Phone"));
        held_.connect({asio::ip::make_address("127.0.0.1"), server_->port()});
        asio::write(held_, asio::buffer(whole_.data(), 10));
        for (auto& client : queued_) {
            client.connect({asio::ip::make_address("127.0.0.1"), server_->port()});
            asio::write(client, asio::buffer(whole_));
        }
    }

    // Bounded poll for a line of the server's log.
    std::size_t waitForLine(std::string_view fragment) {
        for (int i = 0; i < 2000 && !base::Log::contains(fragment); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return base::Log::count(fragment);
    }

    // The held request finished; every client's reply. Each client closes once it has its reply,
    // as the game's does, which frees the place for the next.
    std::vector<std::string> replies() {
        asio::write(held_, asio::buffer(whole_.data() + 10, whole_.size() - 10));
        std::vector<std::string> out{readReply(held_)};
        held_.close();
        for (auto& client : queued_) {
            out.push_back(readReply(client));
            client.close();
        }
        return out;
    }

    asio::io_context io_;
    std::string whole_;
    asio::ip::tcp::socket held_{io_};
    std::array<asio::ip::tcp::socket, 3> queued_{asio::ip::tcp::socket(io_), asio::ip::tcp::socket(io_),
                                                 asio::ip::tcp::socket(io_)};
};

// Reaching the cap is logged once, when a client first has to wait, with how many wait; the
// clients are answered in turn.
TEST_F(AtTheCap, TheEpisodeIsLoggedOnceWithTheClientsWaitingAndEveryOneIsAnswered) {
    ASSERT_EQ(waitForLine("at its connection cap of 1; new connections wait in the listen queue ("), 1u);
    std::string line;
    for (const auto& l : base::Log::lines())
        if (l.text.find("at its connection cap") != std::string::npos) {
            line = l.text;
            EXPECT_EQ(l.level, base::LogLevel::Warning);
        }
    const auto count = line.substr(line.rfind('(') + 1);
    EXPECT_TRUE(count == "1 waiting)" || count == "2 waiting)" || count == "3 waiting)") << line;
    for (const auto& reply : replies()) EXPECT_EQ(split(reply, '$')[0], "1") << reply;
    EXPECT_EQ(base::Log::count("at its connection cap"), 1u) << "once per episode";
}

// A stop takes the clients already queued and answers them (within the grace), refuses later
// ones, then closes.
TEST_F(AtTheCap, AStopAnswersTheClientsQueuedBeforeItAndRefusesLaterOnes) {
    ASSERT_EQ(waitForLine("at its connection cap of 1"), 1u);
    std::thread stopper([this] { server_->stop(); });
    ASSERT_EQ(waitForLine("taking the 3 connections queued"), 1u);
    // Queued behind the three but after the stop: the port closes before it is taken.
    asio::ip::tcp::socket late(io_);
    asio::error_code error;
    late.connect({asio::ip::make_address("127.0.0.1"), server_->port()}, error);
    if (!error) asio::write(late, asio::buffer(whole_), error);

    for (const auto& reply : replies()) EXPECT_EQ(split(reply, '$')[0], "1") << reply;
    stopper.join();
    EXPECT_EQ(error ? "<no end byte>" : readReply(late), "<no end byte>");
    EXPECT_FALSE(base::Log::contains("still queued")) << "all taken within the grace";
}

// A client sending refused requests by the hundred leaves a few lines, not one each.
TEST_F(OperationTest, RefusedRequestsAreLoggedAFewTimesASecondPerClient) {
    base::Log::clear();
    const LoginReply account = login();
    const std::int64_t id = std::stoll(account.row[0]);
    constexpr int kRefused = 200;
    for (int i = 0; i < kRefused; ++i)
        EXPECT_NE(split(send(request(id, "not the session", 707, account.row[0])), '$')[0], "1");
    std::size_t lines = 0;
    for (const auto& line : base::Log::lines())
        if (line.text.starts_with("gameserver: request 707 player " + account.row[0] + " error 1101"))
            ++lines;
    EXPECT_GE(lines, 5u);
    EXPECT_LT(lines, static_cast<std::size_t>(kRefused) / 4);
}

// Per key, the lines of a window up to the budget; the next window's first line carries the count.
TEST(LogBudget, LetsAFewLinesAWindowThroughAndCountsTheRest) {
    using namespace std::chrono_literals;
    server::LogBudget budget(2, 1s);
    const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
    struct Step {
        const char* key;
        std::chrono::milliseconds at;
        std::optional<std::uint64_t> expected;
    };
    // clang-format off
    const std::vector<Step> steps{
        {"a", 0ms, 0}, {"a", 10ms, 0}, {"a", 20ms, std::nullopt}, {"a", 900ms, std::nullopt},
        {"b", 950ms, 0},                                   // another key has a budget of its own
        {"a", 1000ms, 2}, {"a", 1001ms, 0}, {"a", 1002ms, std::nullopt},
        {"a", 5000ms, 1},
    };
    // clang-format on
    for (const auto& step : steps)
        EXPECT_EQ(budget.admit(step.key, t0 + step.at), step.expected)
            << step.key << " at " << step.at.count();
}

// `line` is `head`, a number of microseconds and " us".
bool timedLine(std::string_view line, std::string_view head) {
    if (!line.starts_with(head) || !line.ends_with(" us")) return false;
    const auto micros = line.substr(head.size(), line.size() - head.size() - 3);
    return !micros.empty() && micros.find_first_not_of("0123456789") == std::string_view::npos;
}

TEST_F(OperationTest, EveryRequestLeavesOneLineWithItsNumberPlayerOutcomeAndTime) {
    base::Log::clear();
    const LoginReply account = login();
    const std::int64_t id = std::stoll(account.row[0]);
    send(request(id, "not the session", 707, account.row[0]));
    send(request(id, account.password, 707, account.row[0]));

    std::vector<std::string> lines;
    std::vector<base::LogLevel> levels;
    for (const auto& line : base::Log::lines())
        if (line.text.starts_with("gameserver: request ")) {
            lines.push_back(line.text);
            levels.push_back(line.level);
        }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(levels, (std::vector{base::LogLevel::Debug, base::LogLevel::Info, base::LogLevel::Debug}))
        << "successes at debug level";
    const std::string player = std::to_string(id);
    EXPECT_TRUE(timedLine(lines[0], "gameserver: request 3000 player -1 success ")) << lines[0];
    EXPECT_TRUE(timedLine(lines[1], "gameserver: request 707 player " + player + " error 1101 ")) << lines[1];
    EXPECT_TRUE(timedLine(lines[2], "gameserver: request 707 player " + player + " success ")) << lines[2];
    for (const auto& line : base::Log::lines())
        for (const std::string& secret : {account.password, account.deviceSecret, std::string("TestPhone")})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// A line of the log file or standard error starts with its time, UTC to the millisecond.
bool stampedLine(std::string_view line) {
    constexpr std::string_view kShape = "0000-00-00T00:00:00.000Z ";  // 0: any digit
    if (line.size() <= kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] == '0' ? line[i] < '0' || line[i] > '9' : line[i] != kShape[i]) return false;
    return true;
}

// The lines of a log file, each without its time (checked).
std::vector<std::string> readLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(stampedLine(line)) << line;
        lines.push_back(line.size() > 25 ? line.substr(25) : line);
    }
    return lines;
}

// The log file keeps whole lines from its level up; past its size the older copies move one up,
// the oldest beyond the kept number is dropped, and each new file starts with the start-up line.
TEST_F(OperationTest, TheLogFileRotatesThroughItsCopiesEachHeadedByTheStartUpLine) {
    const auto path = folder_ / "gameserver.log";
    const std::string startUp = "gameserver: serving on test";
    {
        server::LogFile file(path, 1024, 3, base::LogLevel::Info);
        server::serverlog::useFile(&file);
        server::serverlog::debug("left out below the file's level");
        server::serverlog::header(startUp);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < 40; ++i)
                    server::serverlog::info("writer " + std::to_string(t) + " line " + std::to_string(i) +
                                            " " + std::string(20, 'x'));
            });
        for (auto& w : writers) w.join();
        server::serverlog::info("writer 9 line 9 " + std::string(20, 'x'));
        server::serverlog::useFile(nullptr);
        server::serverlog::info("after the file is put away");
    }
    std::vector<std::vector<std::string>> files{readLines(path)};
    for (int n = 1; n <= 3; ++n) files.push_back(readLines(path.string() + "." + std::to_string(n)));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".4")) << "three old copies kept";
    for (const auto& lines : files) {
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "[info] " + startUp);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with("[info] writer ")) << lines[i];
            EXPECT_TRUE(lines[i].ends_with(std::string(20, 'x'))) << lines[i];
        }
    }
    for (int n = 0; n <= 3; ++n)
        EXPECT_LE(std::filesystem::file_size(
                      n == 0 ? path : std::filesystem::path(path.string() + "." + std::to_string(n))),
                  1024u);
    EXPECT_EQ(files[0].back(), "[info] writer 9 line 9 " + std::string(20, 'x')) << "the newest line is kept";
}

// Standard error keeps its level, like the file, and can be turned off.
TEST_F(OperationTest, StandardErrorKeepsItsLevelAndCanBeTurnedOff) {
    const auto path = folder_ / "stderr.txt";
    const int saved = ::dup(STDERR_FILENO);
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDERR_FILENO);
    server::serverlog::useStderr(base::LogLevel::Warning);
    server::serverlog::info("an info line");
    server::serverlog::warning("a warning line");
    server::serverlog::useStderr(std::nullopt);
    server::serverlog::error("an error while off");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(out);
    EXPECT_EQ(readLines(path), std::vector<std::string>{"[warning] a warning line"});
}

// A reader of standard error that stops reading holds up no writer of lines: past the bound they
// are dropped, and the count is told once the reader reads again.
TEST_F(OperationTest, AStalledReaderOfTheLogHoldsUpNoOneAndDroppedLinesAreCounted) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(pipe[1], STDERR_FILENO);
    server::serverlog::useStderr(base::LogLevel::Info);
    // Far more than the pipe holds: these calls return although no one reads.
    for (int i = 0; i < 40000; ++i)
        server::serverlog::info("line " + std::to_string(i) + std::string(60, 'x'));
    std::string read;
    std::thread reader([&] {
        std::array<char, 65536> buffer{};
        for (ssize_t n; (n = ::read(pipe[0], buffer.data(), buffer.size())) > 0;)
            read.append(buffer.data(), static_cast<std::size_t>(n));
    });
    server::serverlog::flush();
    server::serverlog::warning("after the stall");
    server::serverlog::useStderr(std::nullopt);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(pipe[1]);
    reader.join();
    ::close(pipe[0]);
    EXPECT_NE(read.find(" log lines dropped: their reader fell behind"), std::string::npos);
    EXPECT_NE(read.find("[warning] after the stall\n"), std::string::npos);
}

// A request slower than the setting leaves a line at info with the client's address; others do not.
TEST_F(OperationTest, SlowRequestsAreLoggedAtInfoWithTheClientsAddress) {
    for (const auto slow : {std::chrono::milliseconds(0), std::chrono::milliseconds(3'600'000)}) {
        adjust_ = [slow](server::Settings& s) {
            s.slowRequest = slow;
            s.databaseConnections = 1;  // fewer than the threads need: more are opened
        };
        base::Log::clear();
        startServer();
        // The start-up line shows the settings in force, secrets only as set.
        const auto lines0 = base::Log::lines();
        const auto startUp = std::find_if(lines0.begin(), lines0.end(), [](const base::LogLine& l) {
            return l.text.starts_with("gameserver: serving on 127.0.0.1:");
        });
        ASSERT_NE(startUp, lines0.end());
        EXPECT_NE(startUp->text.find("slow_request_ms=" + std::to_string(slow.count())), std::string::npos);
        EXPECT_NE(startUp->text.find("store_public_key="), std::string::npos) << startUp->text;
        EXPECT_NE(startUp->text.find(settings().storePublicKey), std::string::npos) << startUp->text;
        EXPECT_NE(startUp->text.find("database_connections=" + std::to_string(2 * settings().threads + 1)),
                  std::string::npos)
            << "the value in force: " << startUp->text;
        base::Log::clear();
        const LoginReply account = login();
        send(request(std::stoll(account.row[0]), account.password, 707, account.row[0]));
        std::vector<std::string> lines;
        for (const auto& line : base::Log::lines())
            if (line.text.starts_with("gameserver: slow ")) {
                EXPECT_EQ(line.level, base::LogLevel::Info);
                lines.push_back(line.text);
            }
        if (slow.count() > 0) {
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0].starts_with("gameserver: slow request 3000 player -1 from 127.0.0.1:"))
            << lines[0];
        EXPECT_TRUE(lines[1].starts_with("gameserver: slow request 707 player " + account.row[0] +
                                         " from 127.0.0.1:"))
            << lines[1];
        EXPECT_TRUE(lines[1].ends_with(" ms, success")) << lines[1];
        EXPECT_EQ(lines[1].find(account.password), std::string::npos);
    }
}

// Each start-up error names what failed: the setting, its value, the port or the path.
TEST_F(OperationTest, StartUpErrorsNameWhatFailed) {
    const auto garbage = folder_ / "not-a-database.sqlite";
    std::ofstream(garbage) << std::string(4096, 'x');
    const std::uint16_t taken = server_->port();
    const std::vector<std::pair<std::function<void(server::Settings&)>, std::string>> cases{
        {[](server::Settings& s) { s.address = "localhost:1"; },
         "address \"localhost:1\" is not an IP address"},
        {[taken](server::Settings& s) { s.port = taken; },
         "cannot listen on 127.0.0.1:" + std::to_string(taken) + " (settings: port): "},
        {[taken](server::Settings& s) { s.noticePort = taken; },
         "cannot listen on 127.0.0.1:" + std::to_string(taken) + " (settings: notice_port): "},
        {[garbage](server::Settings& s) { s.database = garbage; }, "database " + garbage.string() + ": "},
        {[this](server::Settings& s) { s.rules = folder_ / "missing.json"; },
         (folder_ / "missing.json").string()},
    };
    for (const auto& [change, message] : cases) {
        server::Settings s = settings();
        change(s);
        try {
            server::GameServer other(s, &clock_);
            other.start();
            ADD_FAILURE() << "started: " << message;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// A request whose connection was taken before the stop is answered; then the database file is
// closed cleanly (its write-ahead log folded back and removed).
TEST_F(OperationTest, StopAnswersTheRequestInFlightAndClosesTheDatabase) {
    server::Settings slow = settings();
    slow.requestTimeout = std::chrono::seconds(5);
    server_ = std::make_unique<server::GameServer>(slow, &clock_);
    server_->start();
    const std::uint16_t port = server_->port();
    login();  // something written, so there is a write-ahead log
    ASSERT_TRUE(std::filesystem::exists(folder_ / "game.sqlite-wal"));

    const std::string whole = PubF::EncodeStr(request(-1, "", 3000, "Phone"));
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(whole.data(), 10));
    // The server has taken the connection once its half-request is pending; give the accept a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::thread stopper([this] { server_->stop(); });
    // Bounded poll until the listener refuses new connections: the stop is under way.
    bool refused = false;
    for (int i = 0; i < 500 && !refused; ++i) {
        asio::ip::tcp::socket probe(io);
        asio::error_code error;
        probe.connect({asio::ip::make_address("127.0.0.1"), port}, error);
        refused = static_cast<bool>(error);
        if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(refused);

    asio::write(socket, asio::buffer(whole.data() + 10, whole.size() - 10));
    const std::string reply = readReply(socket);
    socket.close();  // the server drains until the client goes
    stopper.join();
    EXPECT_EQ(split(reply, '$')[0], "1") << reply;

    server_.reset();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "game.sqlite-wal"));
}

}  // namespace
}  // namespace servertest
