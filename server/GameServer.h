#pragma once

#include "server/Asio.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/Clock.h"
#include "server/Database.h"
#include "server/Listener.h"
#include "server/RequestHandler.h"
#include "server/RequestQueue.h"
#include "server/Rules.h"
#include "server/Settings.h"

namespace server {

// The whole server: storage, rules, the two listeners and the thread pool that serves them.
// Construction opens and migrates the database and installs the scrambler's keys; start() binds
// the ports (0 = any free port) and returns; stop() or destruction stops accepting, finishes the
// requests in flight and ends everything; the database closes with the server.
class GameServer {
public:
    // Reads the rules (loadRules) and protocol keys named by the settings; throws std::runtime_error.
    explicit GameServer(const Settings& settings, const Clock* clock = nullptr);
    GameServer(const Settings& settings, Rules rules, const Clock* clock = nullptr);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    void start();
    void stop();

    std::uint16_t port() const;        // ordinary requests
    std::uint16_t noticePort() const;  // request 1700

    Database& database() { return database_; }
    // Makes the card draws repeat from here on.
    void seedDraws(std::uint64_t seed) { handler_.seedDraws(seed); }
    const Rules& rules() const { return rules_; }

private:
    Settings settings_;
    Rules rules_;
    SystemClock systemClock_;
    const Clock& clock_;
    Database database_;
    RequestHandler handler_;
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    RequestQueue queue_;  // after io_ and handler_: its workers finish before either goes
    std::unique_ptr<Listener> ordinary_;
    std::unique_ptr<Listener> notice_;
    std::vector<std::thread> threads_;
    std::mutex stopMutex_;
    std::condition_variable threadsDone_;
    std::size_t threadsRunning_ = 0;
};

// The rules file the settings name, checked against the game's branch settings; throws
// std::runtime_error naming the fault (the admin command uses this too).
Rules loadRules(const Settings& settings);

// Opens the database file and brings its schema up to date (the admin command uses this too).
void prepareDatabase(Database& database);

}  // namespace server
