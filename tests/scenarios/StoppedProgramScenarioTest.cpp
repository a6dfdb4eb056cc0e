// The game program stopped part-way and started again on the same data folder reaches the end that an
// unstopped run reaches: stopped by its step limit after each of its actions, killed outright (SIGKILL,
// no save) at seeded moments, and told to stop (SIGTERM) at a few; without an account, and with one on
// a real game server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/GameServer.h"
#include "tests/scenarios/RoadProgram.h"
#include "tests/support/InProcessServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

enum class Stopping { Steps, Kill, Term };

// One slice of a branch's table: the cases numbered `part` modulo `parts`, so ctest runs the slices
// side by side.
struct Shard {
    int branch = 0;
    bool online = false;
    Stopping stopping = Stopping::Steps;
    int part = 0;
    int parts = 1;
};

// Kill moments a branch gets in each setting, and moments told to stop.
constexpr int kKillMoments = 20;
constexpr int kTermMoments = 4;

// Longest a run may take before the test gives up on it.
constexpr auto kRunLimit = std::chrono::seconds(240);

struct Played {
    std::string transcript;
    bool signalled = false;
    bool exitedCleanly = false;
};

// Where " after N steps" stands in `line`, and N.
struct StepCount {
    std::size_t at = std::string::npos;
    std::size_t length = 0;
    int steps = 0;
};

StepCount FindStepCount(const std::string& line) {
    constexpr std::string_view kAfter = " after ";
    constexpr std::string_view kSteps = " steps";
    for (auto at = line.find(kAfter); at != std::string::npos; at = line.find(kAfter, at + 1)) {
        const auto digits = at + kAfter.size();
        auto end = digits;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        if (end == digits || line.compare(end, kSteps.size(), kSteps) != 0) continue;
        return {at, end + kSteps.size() - at, std::stoi(line.substr(digits, end - digits))};
    }
    return {};
}

// The run's last stop line without its step count: "stopped: branch end (BRANCH END : 0)".
std::string EndOf(const std::string& transcript) {
    const auto at = transcript.rfind("stopped: ");
    if (at == std::string::npos) return "(no stop line)";
    std::string line = transcript.substr(at, transcript.find('\n', at) - at);
    const StepCount count = FindStepCount(line);
    if (count.at != std::string::npos) line.erase(count.at, count.length);
    return line;
}

int StepsOf(const std::string& transcript) {
    const std::string end = transcript.substr(std::min(transcript.size(), transcript.rfind("stopped: ")));
    return FindStepCount(end).steps;
}

class StoppedProgram : public ::testing::TestWithParam<Shard> {
protected:
    void SetUp() override {
        if (!GetParam().online) return;
        server_ = support::StartInProcessServer(support::InProcessServerSettings(folder_));
    }
    void TearDown() override { server_.reset(); }

    static std::filesystem::path resources() { return std::filesystem::path(GAME_SOURCE_DIR) / "resources"; }

    // A data folder of its own for each case: online, a new account each time.
    std::filesystem::path freshData() {
        const auto data = folder_ / ("data-" + std::to_string(++folders_));
        std::filesystem::create_directories(data);
        return data;
    }

    // Runs the game program on `data` until it ends, or sends it `signal` once its transcript has
    // grown to `stopAt` bytes: a moment in the story, whatever the machine's speed.
    Played play(const std::filesystem::path& data, int steps, std::optional<std::uintmax_t> stopAt = {},
                int signal = SIGKILL) {
        std::vector<std::string> args = {
            GAME_APP_PATH, "--resources",        resources().string(), "--data",
            data.string(), "--direct",           "--branch",           std::to_string(GetParam().branch),
            "--steps",     std::to_string(steps)};
        if (server_) {
            args.push_back("--server");
            args.push_back("127.0.0.1:" + std::to_string(server_->port()));
        }
        const auto output = data / "transcript.txt";
        const pid_t child = road::Spawn(std::move(args), output);
        Played run;
        if (child < 0) {
            ADD_FAILURE() << "the game program did not start";
            return run;
        }
        const auto deadline = Clock::now() + kRunLimit;
        int status = 0;
        std::error_code unreadable;
        // A bounded poll for the child, as for any outside process.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() < deadline) {
                if (stopAt && !run.signalled && std::filesystem::file_size(output, unreadable) >= *stopAt) {
                    kill(child, signal);
                    run.signalled = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                ADD_FAILURE() << "the game program ran longer than the limit";
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
        }
        run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(output);
        std::ostringstream text;
        text << in.rdbuf();
        run.transcript = text.str();
        return run;
    }

    // The run that is never stopped: its end and its length in actions.
    void playUnstopped() {
        const Played run = play(freshData(), kEnough);
        ASSERT_TRUE(run.exitedCleanly) << run.transcript;
        end_ = EndOf(run.transcript);
        length_ = StepsOf(run.transcript);
        size_ = run.transcript.size();
        ASSERT_GT(length_, 0) << run.transcript;
    }

    // Plays on from what `first` left on `data`, to the end.
    void expectSameEnd(const std::filesystem::path& data, const Played& first, const std::string& what) {
        const Played resumed = play(data, kEnough);
        EXPECT_TRUE(resumed.exitedCleanly) << what << "\n" << resumed.transcript;
        EXPECT_EQ(EndOf(resumed.transcript), end_) << what << "\nfirst run:\n"
                                                   << first.transcript << "\nresumed:\n"
                                                   << resumed.transcript;
    }

    static constexpr int kEnough = 2000;
    support::TempFolder folder_{"stopped-program"};
    std::unique_ptr<server::GameServer> server_;
    int folders_ = 0;
    std::string end_;
    int length_ = 0;
    std::uintmax_t size_ = 0;  // of the unstopped run's transcript
};

TEST_P(StoppedProgram, PlaysOnToTheUnstoppedEnd) {
    const Shard& shard = GetParam();
    playUnstopped();
    if (HasFatalFailure()) return;
    if (shard.stopping == Stopping::Steps) {
        for (int k = 1 + shard.part; k <= length_; k += shard.parts) {
            const auto data = freshData();
            const Played first = play(data, k);
            ASSERT_TRUE(first.exitedCleanly) << first.transcript;
            expectSameEnd(data, first,
                          "stopped after " + std::to_string(k) + " of " + std::to_string(length_) + " steps");
        }
        return;
    }
    // The moments fall anywhere in the unstopped run's transcript, the same ones every time.
    const bool killing = shard.stopping == Stopping::Kill;
    std::mt19937 seeded(static_cast<unsigned>(shard.branch * 4 + (shard.online ? 2 : 0) + (killing ? 1 : 0)));
    std::uniform_real_distribution<double> within(0.02, 0.98);
    for (int moment = 0; moment < (killing ? kKillMoments : kTermMoments); ++moment) {
        const double at = within(seeded);
        if (moment % shard.parts != shard.part) continue;
        const auto after = static_cast<std::uintmax_t>(static_cast<double>(size_) * at);
        const auto data = freshData();
        const Played first = play(data, kEnough, after, killing ? SIGKILL : SIGTERM);
        const std::string what = (killing ? "killed " : "told to stop ") +
                                 std::to_string(static_cast<int>(at * 100)) +
                                 "% into the unstopped run's transcript";
        // Told to stop, it puts the game away after the frame under way and says so.
        if (!killing && first.signalled && EndOf(first.transcript) != end_) {
            EXPECT_NE(first.transcript.find("stopped: interrupted"), std::string::npos) << what << "\n"
                                                                                        << first.transcript;
        }
        expectSameEnd(data, first, what);
    }
}

std::vector<Shard> Shards() {
    struct Table {
        int branch;
        bool online;
        int stepParts;
        int killParts;
        bool told;  // also told to stop
    };
    // About five cases a slice (the branches play 12, 36, 110 and 20 actions without an account, 54,
    // 149, 112 and 21 with one), so that each stays well inside the scenarios' time limit under the
    // sanitisers on a busy machine.
    const Table tables[] = {
        {0, false, 3, 4, false}, {11, false, 8, 4, false}, {12, false, 22, 4, true}, {21, false, 4, 4, false},
        {0, true, 11, 4, false}, {11, true, 30, 4, true},  {12, true, 23, 4, false}, {21, true, 5, 4, false},
    };
    std::vector<Shard> shards;
    for (const Table& t : tables) {
        for (int part = 0; part < t.stepParts; ++part)
            shards.push_back({t.branch, t.online, Stopping::Steps, part, t.stepParts});
        for (int part = 0; part < t.killParts; ++part)
            shards.push_back({t.branch, t.online, Stopping::Kill, part, t.killParts});
        if (t.told) shards.push_back({t.branch, t.online, Stopping::Term, 0, 1});
    }
    return shards;
}

void PrintTo(const Shard& s, std::ostream* out) {
    *out << "branch " << s.branch << (s.online ? " with an account" : " without one") << ", slice "
         << s.part + 1 << " of " << s.parts;
}

std::string ShardName(const ::testing::TestParamInfo<Shard>& info) {
    const Shard& s = info.param;
    return "Branch" + std::to_string(s.branch) + (s.online ? "Online" : "Offline") +
           (s.stopping == Stopping::Steps  ? "Steps"
            : s.stopping == Stopping::Kill ? "Killed"
                                           : "Told") +
           std::to_string(s.part + 1) + "of" + std::to_string(s.parts);
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedProgram, ::testing::ValuesIn(Shards()), ShardName);

}  // namespace
