#pragma once

// The whole road as `scripts/play` runs it: the `game`, `gameserver` and `outside` programs, each a
// child process, the server and the outside services on ephemeral loopback ports, the server with
// its own database file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/Game.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace road {

// Where the road ends: the last line of an unstopped run on a fresh data folder (the story's end, side
// story 1 and back to the title).
inline constexpr std::string_view kRoadEnd =
    "stopped: story done (the story is done: the title offers unlimited replay and side stories; side story 1 "
    "is unlocked)";

// What `scripts/play` adds to a launch through the title when no menu is named, less the card draw:
// its cards are random, so a killed run's balances could not be held against the unstopped run's.
inline const std::vector<std::string> kRoadOptions = {"--menu", "seven"};

// Refusals the road asks for on purpose, as "number outcome" (none on the road today).
inline const std::vector<std::string> kIntendedRefusals = {};

// Longest a child may run before the test gives up on it.
inline constexpr auto kRunLimit = std::chrono::seconds(240);

inline std::filesystem::path Resources() { return std::filesystem::path(GAME_SOURCE_DIR) / "resources"; }

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The digits of `text` from `at` as a number; 0 without any.
inline int NumberAfter(std::string_view text, std::size_t at) {
    int number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = number * 10 + (text[at] - '0');
    return number;
}

inline std::string DigitsAfter(std::string_view text, std::size_t at) {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return std::string(text.substr(from, at - from));
}

// Each line of `text`, in order.
inline std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from < text.size();) {
        const auto end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// Starts `args` with standard output and error into `output`; -1 when it could not start.
inline pid_t Spawn(std::vector<std::string> args, const std::filesystem::path& output) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = output.string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? child : -1;
}

// The outside-services program (store and outside-account stand-in) on a free port, with its own
// shipped settings and its order file in `folder`; stopped with SIGTERM.
class OutsideProcess {
public:
    explicit OutsideProcess(const std::filesystem::path& folder) : log_(folder / "outside.log") {
        const auto settings = std::filesystem::path(GAME_SOURCE_DIR) / "apps" / "outside" / "settings.json";
        pid_ = Spawn({OUTSIDE_APP_PATH, "--settings", settings.string(), "--address", "127.0.0.1", "--port",
                      "0", "--orders", (folder / "outside-orders.json").string()},
                     log_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        constexpr std::string_view kMark = "outside services on 127.0.0.1:";
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = ReadFile(log_);
            if (const auto at = text.find(kMark); at != std::string::npos) {
                port_ = NumberAfter(text, at + kMark.size());
                if (port_ > 0) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~OutsideProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    OutsideProcess(const OutsideProcess&) = delete;
    OutsideProcess& operator=(const OutsideProcess&) = delete;
    int port() const { return port_; }

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The game server program on a free port, its database and log in `folder`, and the outside
// services beside it; stopped with SIGTERM. Its standard error keeps every request's line (debug
// level), which the tests read.
class ServerProcess {
public:
    // `adjust` changes the settings the program starts with.
    explicit ServerProcess(const std::filesystem::path& folder,
                           const std::function<void(nlohmann::json&)>& adjust = {})
        : database_(folder / "gameserver.sqlite"), log_(folder / "gameserver.log"), outside_(folder) {
        // The shipped settings with every request's line kept: the road reads the answers from them.
        const auto settings = folder / "gameserver-settings.json";
        {
            std::ifstream shipped(Resources() / "server" / "settings.json");
            auto json = nlohmann::json::parse(shipped);
            json["log_level"] = "debug";
            if (adjust) adjust(json);
            std::ofstream(settings) << json.dump();
        }
        pid_ = Spawn(
            {GAMESERVER_APP_PATH, "--resources", Resources().string(), "--settings", settings.string(),
             "--address", "127.0.0.1", "--port", "0", "--notice-port", "0", "--database", database_.string()},
            log_);
        // A bounded poll for the line that names its ports.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = log();
            if (const auto at = text.find("serving on 127.0.0.1:"); at != std::string::npos) {
                port_ = NumberAfter(text, at + std::string_view("serving on 127.0.0.1:").size());
                if (const auto notices = text.find(", notices on ", at); notices != std::string::npos)
                    noticePort_ = NumberAfter(text, notices + std::string_view(", notices on ").size());
                if (port_ > 0 && noticePort_ > 0) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port_ > 0 && outside_.port() > 0; }
    int port() const { return port_; }
    int outsidePort() const { return outside_.port(); }
    int noticePort() const { return noticePort_; }
    std::string log() const { return ReadFile(log_); }
    const std::filesystem::path& database() const { return database_; }

    // SIGTERM: the server answers what is in flight and closes its database.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // SIGKILL: as a machine that stops, nothing answered or closed.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // `gameserver admin ...` on the database; its output, and its exit status in `status`.
    std::string admin(const std::string& what, int& status) const {
        return scenario::CommandOutput("'" + std::string(GAMESERVER_APP_PATH) + "' --resources '" +
                                           Resources().string() + "' --database '" + database_.string() +
                                           "' admin " + what + " 2>&1",
                                       status);
    }
    // The same with the database alone, run where no resources folder is: the commands that only
    // read the database need nothing else.
    std::string adminOnTheDatabase(const std::string& what, int& status) const {
        return scenario::CommandOutput("cd '" + database_.parent_path().string() + "' && '" +
                                           std::string(GAMESERVER_APP_PATH) + "' --database '" +
                                           database_.string() + "' admin " + what + " 2>&1",
                                       status);
    }

private:
    std::filesystem::path database_;
    std::filesystem::path log_;
    OutsideProcess outside_;
    pid_t pid_ = -1;
    int port_ = 0;
    int noticePort_ = 0;
};

// A test of the road in a temporary folder of its own, removed after it.
template <class Param>
class RoadTest : public ::testing::TestWithParam<Param> {
protected:
    support::TempFolder folder_{"road"};
};

struct Played {
    std::string transcript;
    bool killed = false;
    bool exitedCleanly = false;
};

// Runs the game program on `data` against `server` as `scripts/play` does, with `more` options, to its
// end; with `killAt`, kills it (SIGKILL, no chance to save) once its transcript has grown to that many
// bytes: a moment in the road, whatever the machine's speed.
inline Played PlayRoad(const ServerProcess& server, const std::filesystem::path& data,
                       const std::vector<std::string>& more = {}, std::optional<std::uintmax_t> killAt = {}) {
    std::filesystem::create_directories(data);
    std::vector<std::string> args = {GAME_APP_PATH,
                                     "--resources",
                                     Resources().string(),
                                     "--data",
                                     data.string(),
                                     "--server",
                                     "127.0.0.1:" + std::to_string(server.port()),
                                     "--notice-port",
                                     std::to_string(server.noticePort()),
                                     "--outside",
                                     "127.0.0.1:" + std::to_string(server.outsidePort())};
    args.insert(args.end(), kRoadOptions.begin(), kRoadOptions.end());
    args.insert(args.end(), more.begin(), more.end());
    const auto output = data.parent_path() / (data.filename().string() + "-transcript.txt");
    Played run;
    const pid_t child = Spawn(args, output);
    if (child <= 0) {
        ADD_FAILURE() << "the game program did not start";
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    std::error_code unreadable;
    // A bounded poll for the child, as for any outside process.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the game program ran longer than the limit";
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        if (killAt && !run.killed && std::filesystem::file_size(output, unreadable) >= *killAt) {
            kill(child, SIGKILL);
            run.killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.killed = run.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.transcript = ReadFile(output);
    return run;
}

// The transcript's stop line, or a note that it has none.
inline std::string EndOf(const std::string& transcript) {
    const auto at = transcript.rfind("stopped: ");
    if (at == std::string::npos) return "(no stop line)";
    return transcript.substr(at, transcript.find('\n', at) - at);
}

// The account the run played with: its last "[menu] player N" or "[account] player N"; empty without.
inline std::string AccountOf(const std::string& transcript) {
    std::string last;
    for (std::string_view line : LinesOf(transcript)) {
        for (std::string_view mark : {"[menu] player ", "[account] player "}) {
            if (const auto at = line.find(mark); at != std::string_view::npos) {
                if (std::string id = DigitsAfter(line, at + mark.size()); !id.empty()) last = id;
            }
        }
    }
    return last;
}

// Each request as "number outcome", in order: as the game's transcript shows it, and as the server's
// log shows what it answered ("request N player P OUTCOME T us").
inline std::vector<std::string> RequestsSent(const std::string& transcript) {
    constexpr std::string_view kMark = "[request] ";
    std::vector<std::string> out;
    for (std::string_view line : LinesOf(transcript)) {
        const auto at = line.find(kMark);
        if (at == std::string_view::npos) continue;
        const std::string number = DigitsAfter(line, at + kMark.size());
        if (!number.empty()) out.push_back(std::string(line.substr(at + kMark.size())));
    }
    return out;
}

inline std::vector<std::string> RequestsAnswered(const std::string& serverLog) {
    constexpr std::string_view kMark = "gameserver: request ";
    std::vector<std::string> out;
    for (std::string_view line : LinesOf(serverLog)) {
        const auto at = line.find(kMark);
        if (at == std::string_view::npos) continue;
        const std::string number = DigitsAfter(line, at + kMark.size());
        const auto player = line.find(" player ", at);
        const auto took = line.rfind(" us");
        if (number.empty() || player == std::string_view::npos || took == std::string_view::npos || took == 0)
            continue;
        // After the player's id: the outcome, then the time taken.
        const auto outcome = line.find(' ', player + std::string_view(" player ").size());
        const auto us = line.rfind(' ', took - 1);
        if (outcome == std::string_view::npos || us == std::string_view::npos || us <= outcome) continue;
        out.push_back(number + " " + std::string(line.substr(outcome + 1, us - outcome - 1)));
    }
    return out;
}

// The requests of `sent` answered neither with success nor with a refusal the road asks for.
inline std::vector<std::string> NotAnswered(const std::vector<std::string>& sent) {
    std::vector<std::string> out;
    for (const std::string& request : sent) {
        const bool success = request.ends_with(" success");
        const bool intended =
            std::find(kIntendedRefusals.begin(), kIntendedRefusals.end(), request) != kIntendedRefusals.end();
        if (!success && !intended) out.push_back(request);
    }
    return out;
}

// The account's currencies, free key and story records as `gameserver admin show` prints them, without
// its dates and login counts.
inline std::string BalancesOf(const ServerProcess& server, const std::string& player) {
    int status = -1;
    const std::string shown = server.admin("show " + player, status);
    if (status != 0) return "(no player " + player + ": " + shown + ")";
    std::istringstream lines(shown);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("player ") || line.starts_with("registered ") || line.starts_with("logins "))
            continue;
        out += line + "\n";
    }
    return out;
}

// The story records the saved game in `data` holds (the server's favourability and wallet texts as the
// game last read them) and whether a backup of it was written; "(no saved game)" when there is none
// to read.
inline std::string SavedStoryRecordsOf(const std::filesystem::path& data) {
    const std::string bytes = ReadFile(data / std::string(Save_Load::kSavedGames).substr(1));
    const auto games = save_archive::Decode<std::vector<Game>>(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!games || games->empty()) return "(no saved game)";
    const Game& game = games->front();
    const bool backedUp = std::filesystem::exists(data / std::string(Save_Load::kBackup).substr(1));
    return "favourability " + game.fullStoryFavorability + "\nwallets " + game.walletCashString + "\n" +
           (backedUp ? "backed up\n" : "no backup\n");
}

}  // namespace road
