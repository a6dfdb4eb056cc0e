// What the operator sees of a running server: a line per request, and a stop that loses nothing.
#include "tests/server/ServerFixture.h"

#include "server/Asio.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/Log.h"
#include "net/protocol/PubF.h"
#include "server/ServerLog.h"

namespace servertest {
namespace {

class OperationTest : public ServerFixture {};

// `line` is `head`, a number of microseconds and " us".
bool timedLine(std::string_view line, std::string_view head) {
    if (!line.starts_with(head) || !line.ends_with(" us")) return false;
    const auto micros = line.substr(head.size(), line.size() - head.size() - 3);
    return !micros.empty() && micros.find_first_not_of("0123456789") == std::string_view::npos;
}

TEST_F(OperationTest, EveryRequestLeavesOneLineWithItsNumberPlayerOutcomeAndTime) {
    engine::Log::clear();
    const LoginReply account = login();
    const std::int64_t id = std::stoll(account.row[0]);
    send(request(id, "not the session", 707, account.row[0]));
    send(request(id, account.password, 707, account.row[0]));

    std::vector<std::string> lines;
    std::vector<engine::LogLevel> levels;
    for (const auto& line : engine::Log::lines())
        if (line.text.starts_with("gameserver: request ")) {
            lines.push_back(line.text);
            levels.push_back(line.level);
        }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(levels, (std::vector{engine::LogLevel::Debug, engine::LogLevel::Info, engine::LogLevel::Debug}))
        << "successes at debug level";
    const std::string player = std::to_string(id);
    EXPECT_TRUE(timedLine(lines[0], "gameserver: request 3000 player -1 success ")) << lines[0];
    EXPECT_TRUE(timedLine(lines[1], "gameserver: request 707 player " + player + " error 1101 ")) << lines[1];
    EXPECT_TRUE(timedLine(lines[2], "gameserver: request 707 player " + player + " success ")) << lines[2];
    for (const auto& line : engine::Log::lines())
        for (const std::string& secret : {account.password, account.deviceSecret, std::string("TestPhone")})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// The log file keeps whole lines from its level up; past its size it moves to "<name>.1" and a new
// one starts with the line that did not fit.
TEST_F(OperationTest, TheLogFileRotatesAtItsSizeAndKeepsWholeLines) {
    const auto path = folder_ / "gameserver.log";
    {
        server::LogFile file(path, 1024, engine::LogLevel::Info);
        server::serverlog::useFile(&file);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < 10; ++i)
                    server::serverlog::info("writer " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                            std::string(20, 'x'));
            });
        for (auto& w : writers) w.join();
        server::serverlog::info("writer 9 line 9 " + std::string(20, 'x'));
        server::serverlog::debug("left out below the file's level");
        server::serverlog::useFile(nullptr);
        server::serverlog::info("after the file is put away");
    }
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    const auto older = read(path.string() + ".1");
    const auto newer = read(path);
    EXPECT_FALSE(older.empty());
    EXPECT_FALSE(newer.empty());
    EXPECT_LE(std::filesystem::file_size(path), 1024u);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), 1024u);
    for (const auto& lines : {older, newer})
        for (const auto& line : lines) {
            EXPECT_TRUE(line.starts_with("[info] writer ")) << line;
            EXPECT_TRUE(line.ends_with(std::string(20, 'x'))) << line;
        }
    std::string both;
    for (const auto& lines : {older, newer})
        for (const auto& line : lines) both += line + "\n";
    EXPECT_EQ(newer.back(), "[info] writer 9 line 9 " + std::string(20, 'x')) << "the newest line is kept";
    EXPECT_EQ(both.find("left out"), std::string::npos);
    EXPECT_EQ(both.find("put away"), std::string::npos);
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
