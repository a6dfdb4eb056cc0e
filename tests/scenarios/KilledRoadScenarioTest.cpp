// The whole road killed outright (SIGKILL, no chance to save) at seeded moments spread over its length,
// and launched again on the same data folder: it reaches the end an unstopped run reaches, with the
// same account, the same balances and story records on the server, every save of the unstopped run
// in place, and a ledger that explains every balance (a kill after the road's last request relaunches
// as a second launch does). The moments are the same every run, read from the unstopped run's
// transcript: in every scene, while requests are out, videos play, fades run and saves are written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tests/scenarios/RoadProgram.h"

namespace {

// Which moments of a table a test plays: those numbered `part` modulo `parts`, so ctest runs the
// slices side by side.
struct Shard {
    int moments = 0;
    int part = 0;
    int parts = 1;
};

// The short table runs with every test; the full one has a label of its own.
constexpr int kShortMoments = 8;
constexpr int kShortParts = 4;
constexpr int kFullMoments = 40;
constexpr int kFullParts = 20;

// The game's log in the transcript too, so that a moment can fall at a request's sending or a save.
const std::vector<std::string> kLogged = {"--verbose"};

// Launches after a kill before the test gives up on reaching the end.
constexpr int kMostLaunches = 3;

// A moment to kill the road at: once its transcript has grown to `killAt` bytes, just after a line of
// the kind named.
struct Moment {
    std::uintmax_t killAt = 0;
    std::string kind;
};

// The kinds of moment, in turn: anywhere, or just after a line of a kind. Each kind's moments share
// out its span (the transcript, or the kind's lines in order), a seeded point in each share.
// With the game's log in the transcript, a request is sent at its wire line and a save starts at
// its log line; a branch end and the title's taps start a fade.
struct Kind {
    const char* name;
    bool (*at)(std::string_view line);  // none: anywhere
};
bool Holds(std::string_view line, std::initializer_list<std::string_view> marks) {
    for (std::string_view mark : marks)
        if (line.find(mark) != std::string_view::npos) return true;
    return false;
}
const Kind kKinds[] = {
    {"anywhere", nullptr},
    {"a scene", [](std::string_view line) { return line.starts_with("[scene] "); }},
    {"a request", [](std::string_view line) { return Holds(line, {"127.0.0.1:"}) && Holds(line, {"  -> "}); }},
    {"a video",
     [](std::string_view line) {
         return (Holds(line, {"[video] "}) && line.ends_with(" starts")) ||
                Holds(line, {"RewardedVideoAdStartedEvent"}) || line.starts_with("[trailer]");
     }},
    {"a fade",
     [](std::string_view line) {
         const auto end = line.find("[branch end] ");
         const bool branchEnd = end != std::string_view::npos &&
                                road::DigitsAfter(line, end + 13).size() == line.size() - end - 13;
         return branchEnd || Holds(line, {"the guest's branch end", "[tap] Start game", "[tap] the title"});
     }},
    {"a save", [](std::string_view line) { return Holds(line, {"SAVE GAME NOW", "SaveBackupGame"}); }},
};

std::vector<Moment> Moments(const std::string& transcript, int moments) {
    // Where each line of each kind ends.
    std::vector<std::vector<std::uintmax_t>> ends(std::size(kKinds));
    std::uintmax_t offset = 0;
    for (std::string_view line : road::LinesOf(transcript)) {
        offset += line.size() + 1;
        for (std::size_t k = 1; k < std::size(kKinds); ++k)
            if (kKinds[k].at(line)) ends[k].push_back(std::min<std::uintmax_t>(offset, transcript.size()));
    }
    std::mt19937 seeded(static_cast<unsigned>(moments));
    std::uniform_real_distribution<double> within(0.0, 1.0);
    const auto length = static_cast<double>(transcript.size());
    std::vector<Moment> out;
    for (int m = 0; m < moments; ++m) {
        const std::size_t k = static_cast<std::size_t>(m) % std::size(kKinds);
        // Moments of this kind: how many, and which this one is.
        const int share = (moments - static_cast<int>(k) + static_cast<int>(std::size(kKinds)) - 1) /
                          static_cast<int>(std::size(kKinds));
        const int turn = m / static_cast<int>(std::size(kKinds));
        const double at = (turn + within(seeded)) / share;
        if (k == 0 || ends[k].empty()) {
            out.push_back({std::max<std::uintmax_t>(1, static_cast<std::uintmax_t>(length * at)), "anywhere"});
        } else {
            const auto index = std::min(ends[k].size() - 1, static_cast<std::size_t>(at * static_cast<double>(ends[k].size())));
            out.push_back({ends[k][index], kKinds[k].name});
        }
    }
    return out;
}

// The files the game saved in `data` (the transcripts and the analytics sink's record aside).
std::set<std::string> SavesIn(const std::filesystem::path& data) {
    std::set<std::string> saves;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("analytics") == std::string::npos) saves.insert(name);
    }
    return saves;
}

std::string LastLine(const std::string& transcript) {
    const auto end = transcript.find_last_not_of('\n');
    if (end == std::string::npos) return "(nothing)";
    const auto start = transcript.rfind('\n', end);
    return transcript.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

using KilledRoad = road::RoadTest<Shard>;

TEST_P(KilledRoad, PlaysOnToTheUnstoppedEndWithNothingTwiceAndNoSaveLost) {
    const Shard& shard = GetParam();
    road::ServerProcess server(folder_);
    ASSERT_TRUE(server.running()) << server.log();

    const auto unstoppedData = folder_ / "unstopped";
    const road::Played unstopped = road::PlayRoad(server, unstoppedData, kLogged);
    ASSERT_TRUE(unstopped.exitedCleanly) << unstopped.transcript;
    ASSERT_EQ(road::EndOf(unstopped.transcript), road::kRoadEnd) << unstopped.transcript;
    const std::string account = road::AccountOf(unstopped.transcript);
    ASSERT_FALSE(account.empty()) << unstopped.transcript;
    const std::string balances = road::BalancesOf(server, account);
    const std::set<std::string> saves = SavesIn(unstoppedData);
    const auto length = static_cast<double>(unstopped.transcript.size());
    const std::vector<Moment> moments = Moments(unstopped.transcript, shard.moments);
    // A kill late in the road's last requests leaves the server holding the whole road: the relaunch
    // then plays the end again from the saved game, or, saved past it, is a second launch and goes
    // where the unstopped road's second launch goes.
    const road::Played second = road::PlayRoad(server, unstoppedData, kLogged);
    ASSERT_TRUE(second.exitedCleanly) << second.transcript;
    const std::string secondEnd = road::EndOf(second.transcript);
    const std::string secondBalances = road::BalancesOf(server, account);

    for (int m = shard.part; m < shard.moments; m += shard.parts) {
        const auto data = folder_ / ("killed-" + std::to_string(m));
        const road::Played killed = road::PlayRoad(server, data, kLogged, moments[m].killAt);
        std::string what = "killed after " + moments[m].kind + ", " +
                           std::to_string(static_cast<int>(static_cast<double>(moments[m].killAt) * 100 / length)) +
                           "% into the road, after \"" + LastLine(killed.transcript) + "\"";
        std::cout << "[moment] " << what << "\n";
        if (!killed.killed) {
            // It ended between the poll's looks: then at the end.
            EXPECT_EQ(road::EndOf(killed.transcript), road::kRoadEnd) << what << "\n" << killed.transcript;
            continue;
        }
        const std::string killedPlayer = road::AccountOf(killed.transcript);
        // Once the server holds the whole road for the account, a launch may be its second launch.
        bool pastTheEnd = false;
        auto holdsTheRoad = [&](const std::string& player) {
            pastTheEnd = pastTheEnd || (!player.empty() && road::BalancesOf(server, player) == balances);
        };
        holdsTheRoad(killedPlayer);
        auto atAnEnd = [&](const road::Played& run) {
            const std::string reached = road::EndOf(run.transcript);
            return reached == road::kRoadEnd || (pastTheEnd && reached == secondEnd);
        };
        // Launched again on the same folders until it reaches the end: a launch may stop short of it
        // (a clean stop, said in its last line), the next goes on from the saved game.
        what += "\nkilled run:\n" + killed.transcript;
        road::Played again;
        for (int launch = 1; launch <= kMostLaunches; ++launch) {
            again = road::PlayRoad(server, data, kLogged);
            what += "\nlaunch " + std::to_string(launch) + ":\n" + again.transcript;
            EXPECT_THAT(road::NotAnswered(road::RequestsSent(again.transcript)), ::testing::IsEmpty()) << what;
            if (!again.exitedCleanly || atAnEnd(again)) break;
            std::cout << "[moment] launch " << launch << " stopped short: " << road::EndOf(again.transcript) << "\n";
            holdsTheRoad(road::AccountOf(again.transcript));
        }
        EXPECT_TRUE(again.exitedCleanly) << what;
        EXPECT_TRUE(atAnEnd(again)) << what;
        const bool asSecondLaunch = road::EndOf(again.transcript) != road::kRoadEnd;

        // The account saved on the device, and the story's progress saved before the kill, are kept.
        const std::string player = road::AccountOf(again.transcript);
        ASSERT_FALSE(player.empty()) << what;
        if (!killedPlayer.empty()) {
            EXPECT_EQ(player, killedPlayer) << what;
        }
        if (killed.transcript.find("the guest's branch end") != std::string::npos) {
            EXPECT_EQ(again.transcript.find("the guest's branch end"), std::string::npos) << "the prologue again\n"
                                                                                          << what;
        }
        // Nothing charged or granted twice, nothing lost: the server holds what the unstopped road left.
        EXPECT_EQ(road::BalancesOf(server, player), asSecondLaunch ? secondBalances : balances) << what;
        const std::set<std::string> kept = SavesIn(data);
        for (const std::string& save : saves) {
            EXPECT_TRUE(kept.count(save) == 1 && std::filesystem::file_size(data / save) > 0)
                << save << " lost\n"
                << what;
        }
    }
    server.stop();
    int status = -1;
    const std::string ledger = server.admin("ledger", status);
    EXPECT_EQ(status, 0) << ledger;
}

std::vector<Shard> Table(int moments, int parts) {
    std::vector<Shard> shards;
    for (int part = 0; part < parts; ++part) shards.push_back({moments, part, parts});
    return shards;
}

std::string ShardName(const ::testing::TestParamInfo<Shard>& info) {
    return "Slice" + std::to_string(info.param.part + 1) + "of" + std::to_string(info.param.parts);
}

void PrintTo(const Shard& s, std::ostream* out) {
    *out << "moments " << s.part << ", " << s.part + s.parts << ", ... of " << s.moments;
}

INSTANTIATE_TEST_SUITE_P(Short, KilledRoad, ::testing::ValuesIn(Table(kShortMoments, kShortParts)), ShardName);
// Run by `ctest --preset road-full` (label road_full), not by the default test command.
INSTANTIATE_TEST_SUITE_P(Full, KilledRoad, ::testing::ValuesIn(Table(kFullMoments, kFullParts)), ShardName);

}  // namespace
