// The whole road killed outright (SIGKILL, no chance to save) at seeded moments spread over its length,
// and launched again on the same data folder: it reaches the end an unstopped run reaches, with the
// same account (and no other made), the same balances and story records on the server (favourability,
// wallets and forks of every branch) and in the saved game, every save of the unstopped run in place,
// and a ledger that explains every balance (a kill after the road's last request relaunches as a second
// launch does). The moments are the same every run, read from the unstopped run's transcript: in every
// scene, while requests are out, videos play, fades run and saves are written; at the moments that
// change what the player owns or the story records (a paid next branch, a skip ticket, a game over and
// its diamond revival, voice bought in play, the login that makes the account, a hidden key's check,
// each reward request with the server killed too, a voice and a video with a follow-up, a view switch
// before its backup); just after every request reply in turn; and at seeded random moments over many
// roads, several kills a road.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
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
// clang-format off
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
// clang-format on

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
            out.push_back(
                {std::max<std::uintmax_t>(1, static_cast<std::uintmax_t>(length * at)), "anywhere"});
        } else {
            const auto index = std::min(ends[k].size() - 1,
                                        static_cast<std::size_t>(at * static_cast<double>(ends[k].size())));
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

// The accounts on the server's database, read beside the running server; -1 when it cannot be read.
std::int64_t AccountsOn(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM players", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return count;
}

std::string LastLine(const std::string& transcript) {
    const auto end = transcript.find_last_not_of('\n');
    if (end == std::string::npos) return "(nothing)";
    const auto start = transcript.rfind('\n', end);
    return transcript.substr(start == std::string::npos ? 0 : start + 1,
                             end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The unstopped road every row is held against, and where its second launch goes.
struct Unstopped {
    road::Played run;
    std::string account;
    std::string balances;
    std::set<std::string> saves;
    std::string savedRecords;
    std::string secondEnd;
    std::string secondBalances;
};

// `more`: the road's options (the game's log among them).
Unstopped PlayUnstopped(const road::ServerProcess& server, const std::filesystem::path& folder,
                        const std::vector<std::string>& more = kLogged) {
    Unstopped u;
    const auto data = folder / "unstopped";
    u.run = road::PlayRoad(server, data, more);
    EXPECT_TRUE(u.run.exitedCleanly) << u.run.transcript;
    EXPECT_EQ(road::EndOf(u.run.transcript), road::kRoadEnd) << u.run.transcript;
    u.account = road::AccountOf(u.run.transcript);
    EXPECT_FALSE(u.account.empty()) << u.run.transcript;
    u.balances = road::BalancesOf(server, u.account);
    u.saves = SavesIn(data);
    u.savedRecords = road::SavedStoryRecordsOf(data);
    // A kill late in the road's last requests leaves the server holding the whole road: the relaunch
    // then plays the end again from the saved game, or, saved past it, is a second launch and goes
    // where the unstopped road's second launch goes.
    const road::Played second = road::PlayRoad(server, data, more);
    EXPECT_TRUE(second.exitedCleanly) << second.transcript;
    u.secondEnd = road::EndOf(second.transcript);
    u.secondBalances = road::BalancesOf(server, u.account);
    return u;
}

// How a row stops the road: the game alone, or the game and the server (which then starts again on
// its database, as after a machine's restart).
struct Stopping {
    std::vector<std::string> options = kLogged;
    bool server = false;
    // The options of the launches after the kill, when they differ.
    std::optional<std::vector<std::string>> relaunch;
    // A line no launch after the kill shows (what the killed run finished with), "" none.
    std::string_view notAgain;
};

// Kills the road at `moment` on `data`, launches it again on the same folders until it reaches the
// end, and holds the end against the unstopped road: the same account, balances and story records on
// the server, every save of the unstopped road in place. False when the road ended before the moment.
bool KillAndFinish(std::unique_ptr<road::ServerProcess>& serverProcess,
                   const std::filesystem::path& serverFolder, const Unstopped& unstopped,
                   const std::filesystem::path& data, const Moment& moment, const Stopping& stopping = {}) {
    const auto& options = stopping.options;  // the row's options for every launch
    const auto length = static_cast<double>(unstopped.run.transcript.size());
    const std::int64_t accountsBefore = AccountsOn(serverProcess->database());
    const road::Played killed = road::PlayRoad(*serverProcess, data, options, moment.killAt);
    if (stopping.server && killed.killed) {
        serverProcess->kill();
        serverProcess = std::make_unique<road::ServerProcess>(serverFolder);
        EXPECT_TRUE(serverProcess->running()) << serverProcess->log();
    }
    const road::ServerProcess& server = *serverProcess;
    std::string what = "killed after " + moment.kind + (stopping.server ? " (and the server)" : "") + ", " +
                       std::to_string(static_cast<int>(static_cast<double>(moment.killAt) * 100 / length)) +
                       "% into the road, after \"" + LastLine(killed.transcript) + "\"";
    std::cout << "[moment] " << what << "\n";
    if (!killed.killed) {
        // It ended between the poll's looks: then at the end.
        EXPECT_EQ(road::EndOf(killed.transcript), road::kRoadEnd) << what << "\n" << killed.transcript;
        return false;
    }
    const std::string killedPlayer = road::AccountOf(killed.transcript);
    // Once the server holds the whole road for the account, a launch may be its second launch.
    bool pastTheEnd = false;
    auto holdsTheRoad = [&](const std::string& player) {
        pastTheEnd =
            pastTheEnd || (!player.empty() && road::BalancesOf(server, player) == unstopped.balances);
    };
    holdsTheRoad(killedPlayer);
    auto atAnEnd = [&](const road::Played& run) {
        const std::string reached = road::EndOf(run.transcript);
        return reached == road::kRoadEnd || (pastTheEnd && reached == unstopped.secondEnd);
    };
    // Launched again on the same folders until it reaches the end: a launch may stop short of it
    // (a clean stop, said in its last line), the next goes on from the saved game.
    what += "\nkilled run:\n" + killed.transcript;
    road::Played again;
    for (int launch = 1; launch <= kMostLaunches; ++launch) {
        again = road::PlayRoad(server, data, stopping.relaunch.value_or(options));
        what += "\nlaunch " + std::to_string(launch) + ":\n" + again.transcript;
        EXPECT_THAT(road::NotAnswered(road::RequestsSent(again.transcript)), ::testing::IsEmpty()) << what;
        if (!stopping.notAgain.empty()) {
            EXPECT_EQ(again.transcript.find(stopping.notAgain), std::string::npos) << "again\n" << what;
        }
        if (!again.exitedCleanly || atAnEnd(again)) break;
        std::cout << "[moment] launch " << launch << " stopped short: " << road::EndOf(again.transcript)
                  << "\n";
        holdsTheRoad(road::AccountOf(again.transcript));
    }
    EXPECT_TRUE(again.exitedCleanly) << what;
    EXPECT_TRUE(atAnEnd(again)) << what;
    const bool asSecondLaunch = road::EndOf(again.transcript) != road::kRoadEnd;

    // The account saved on the device, and the story's progress saved before the kill, are kept.
    const std::string player = road::AccountOf(again.transcript);
    EXPECT_FALSE(player.empty()) << what;
    if (player.empty()) return true;
    if (!killedPlayer.empty()) {
        EXPECT_EQ(player, killedPlayer) << what;
    }
    if (killed.transcript.find("the guest's branch end") != std::string::npos) {
        EXPECT_EQ(again.transcript.find("the guest's branch end"), std::string::npos)
            << "the prologue again\n"
            << what;
    }
    EXPECT_EQ(AccountsOn(server.database()), accountsBefore + 1) << "one account for the road\n" << what;
    // Nothing charged or granted twice, nothing lost: the server holds what the unstopped road left.
    EXPECT_EQ(road::BalancesOf(server, player),
              asSecondLaunch ? unstopped.secondBalances : unstopped.balances)
        << what;
    // The same story records in the saved game: those the server holds and the run's own.
    if (!asSecondLaunch) {
        EXPECT_EQ(road::SavedStoryRecordsOf(data), unstopped.savedRecords) << what;
    }
    const std::set<std::string> kept = SavesIn(data);
    for (const std::string& save : unstopped.saves) {
        EXPECT_TRUE(kept.count(save) == 1 && std::filesystem::file_size(data / save) > 0) << save << " lost\n"
                                                                                          << what;
    }
    return true;
}

void CheckTheLedger(road::ServerProcess& server) {
    server.stop();
    int status = -1;
    const std::string ledger = server.adminOnTheDatabase("ledger", status);
    EXPECT_EQ(status, 0) << ledger;
}

using KilledRoad = road::RoadTest<Shard>;

TEST_P(KilledRoad, PlaysOnToTheUnstoppedEndWithNothingTwiceAndNoSaveLost) {
    const Shard& shard = GetParam();
    auto server = std::make_unique<road::ServerProcess>(folder_);
    ASSERT_TRUE(server->running()) << server->log();
    const Unstopped unstopped = PlayUnstopped(*server, folder_);
    ASSERT_FALSE(HasFailure());
    const std::vector<Moment> moments = Moments(unstopped.run.transcript, shard.moments);
    for (int m = shard.part; m < shard.moments; m += shard.parts)
        KillAndFinish(server, folder_, unstopped, folder_ / ("killed-" + std::to_string(m)), moments[m]);
    CheckTheLedger(*server);
}

// Moments chosen by what the road does, each just after a line: every line holding `at` (the first
// after each line holding `after`, when one is named), on a road played with `options` (the game's log
// among them). The road's card draws are random, so it draws none: a draw's 1602 and a pack's 1612 are
// killed by LaunchKillScenarioTest's draw table instead.
struct Chosen {
    const char* name;
    std::vector<std::string> options;
    std::string_view after;
    std::string_view at;
    bool server = false;  // the server is killed with the game
    // The relaunches' options when they differ: a timed puzzle lost on purpose is lost once, by the
    // killed run, and the relaunched player wins it.
    std::optional<std::vector<std::string>> relaunch = std::nullopt;
    std::string_view notAgain = {};  // a line the relaunches never show
    bool firstOnly = false;          // only the first such line
};
const std::vector<Chosen>& ChosenRows() {
    // clang-format off
    static const std::vector<Chosen> rows = {
        {"PaidNextBranch", {"--verbose"}, "OK: pay the keys", "[request] 3001 "},
        // Paid, the branch not started: its run starts from the server's records on Continue.
        {"PaidNextBranchAnswered", {"--verbose"}, "OK: pay the keys", "[request] 901 "},
        // A voice and a video with a follow-up, stopped while they play.
        {"DuringAVoice", {"--verbose"}, "", "[voice] 3 starts"},
        {"DuringAVideo", {"--verbose"}, "", "[video] 3 starts"},
        // The story's rewarded-video offer on screen: the cash it gives is in branch 12's wallet.
        {"StorysRewardedVideoOffered", {"--verbose"}, "", "[trigger] 1270"},
        // A faded view switch that saved its new view, before its backup save.
        {"ViewSwitchBeforeItsBackup", {"--verbose"}, "[trigger] 1103", "SAVE GAME NOW"},
        {"SkipTicket", {"--verbose", "--skip"}, "", "[request] 1006 "},
        {"GameOver", {"--verbose", "--lose", "qte"}, "", "[game over]", false, std::vector<std::string>{"--verbose"}},
        // The diamond revival as it is sent, and with its reply not yet handled.
        {"DiamondRevival", {"--verbose", "--lose", "qte"}, "", "$921$", false, std::vector<std::string>{"--verbose"}},
        {"DiamondRevivalReply", {"--verbose", "--lose", "qte"}, "", "[request] 921 ", false,
         std::vector<std::string>{"--verbose"}},
        // Voice bought in play (the chart's voice declined): as it is sent, and answered.
        {"VoiceInPlay", {"--verbose", "--voice", "off", "--voice-in-play"}, "", "$923$"},
        {"VoiceInPlayReply", {"--verbose", "--voice", "off", "--voice-in-play"}, "", "[request] 923 "},
        // The login that makes the account: as it is sent (alone and with the server), and answered.
        {"AccountLogin", {"--verbose"}, "", "$3000$", false, std::nullopt, {}, true},
        {"AccountLoginWithTheServer", {"--verbose"}, "", "$3000$", true, std::nullopt, {}, true},
        {"AccountLoginReply", {"--verbose"}, "", "[request] 3000 ", false, std::nullopt, {}, true},
        // The caretaker's call answered, its voice playing.
        {"AnsweredCall", {"--verbose"}, "OrganPanel_CaretakerCall opened", "[voice] 4 starts", false,
         std::nullopt, "OrganPanel_CaretakerCall opened"},
        // A hidden key found: the game stopped as its check is sent, alone and with the server.
        {"HiddenKeyCheck", {"--verbose"}, "", "$1005$"},
        {"HiddenKeyCheckWithTheServer", {"--verbose"}, "", "$1005$", true},
        // The reward requests, the server gone with the game as each is sent.
        {"HiddenKeyRecordWithTheServer", {"--verbose"}, "", "$1004$", true},
        {"HiddenKeysWithTheServer", {"--verbose"}, "", "$801$", true},
        {"AchievementWithTheServer", {"--verbose"}, "", "$908$", true},
        {"FragmentWithTheServer", {"--verbose"}, "", "$924$", true},
    };
    // clang-format on
    return rows;
}

std::vector<Moment> MomentsAt(const std::string& transcript, std::string_view after, std::string_view at,
                              const std::string& name, bool firstOnly = false) {
    std::vector<Moment> out;
    std::uintmax_t offset = 0;
    bool armed = after.empty();
    for (std::string_view line : road::LinesOf(transcript)) {
        offset += line.size() + 1;
        if (!after.empty() && line.find(after) != std::string_view::npos) armed = true;
        // A request is sent at its wire line, which names the server it goes to.
        const bool wire = !at.starts_with("$") || line.find("127.0.0.1:") != std::string_view::npos;
        if (armed && wire && line.find(at) != std::string_view::npos) {
            out.push_back({std::min<std::uintmax_t>(offset, transcript.size()), name});
            if (firstOnly) break;
            armed = after.empty();
        }
    }
    return out;
}

using KilledAtChosenMoments = road::RoadTest<std::size_t>;

TEST_P(KilledAtChosenMoments, PlaysOnToTheUnstoppedEndWithNothingTwice) {
    const Chosen& row = ChosenRows()[GetParam()];
    auto server = std::make_unique<road::ServerProcess>(folder_);
    ASSERT_TRUE(server->running()) << server->log();
    const Unstopped unstopped = PlayUnstopped(*server, folder_, row.options);
    ASSERT_FALSE(HasFailure());
    const std::vector<Moment> moments =
        MomentsAt(unstopped.run.transcript, row.after, row.at, row.name, row.firstOnly);
    ASSERT_FALSE(moments.empty()) << "the road has no " << row.name << "\n" << unstopped.run.transcript;
    for (std::size_t m = 0; m < moments.size(); ++m)
        KillAndFinish(server, folder_, unstopped, folder_ / ("killed-" + std::to_string(m)), moments[m],
                      {row.options, row.server, row.relaunch, row.notAgain});
    CheckTheLedger(*server);
}

INSTANTIATE_TEST_SUITE_P(Chosen, KilledAtChosenMoments, ::testing::Range<std::size_t>(0, ChosenRows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(ChosenRows()[info.param].name);
                         });

// Just after each request's reply, every one in turn.
struct Slice {
    int part = 0;
    int parts = 1;
};
using KilledAfterEveryReply = road::RoadTest<Slice>;

TEST_P(KilledAfterEveryReply, PlaysOnToTheUnstoppedEndWithTheSameCharges) {
    const Slice& slice = GetParam();
    auto server = std::make_unique<road::ServerProcess>(folder_);
    ASSERT_TRUE(server->running()) << server->log();
    const Unstopped unstopped = PlayUnstopped(*server, folder_);
    ASSERT_FALSE(HasFailure());
    const std::vector<Moment> moments = MomentsAt(unstopped.run.transcript, "", "[request] ", "a reply");
    for (std::size_t m = static_cast<std::size_t>(slice.part); m < moments.size();
         m += static_cast<std::size_t>(slice.parts)) {
        Moment moment = moments[m];
        moment.kind = "reply " + std::to_string(m + 1) + " of " + std::to_string(moments.size());
        KillAndFinish(server, folder_, unstopped, folder_ / ("killed-" + std::to_string(m)), moment);
    }
    CheckTheLedger(*server);
}

constexpr int kReplySlices = 12;
std::vector<Slice> ReplySlices() {
    std::vector<Slice> slices;
    for (int part = 0; part < kReplySlices; ++part) slices.push_back({part, kReplySlices});
    return slices;
}
void PrintTo(const Slice& s, std::ostream* out) { *out << "slice " << s.part + 1 << " of " << s.parts; }

// Run by `ctest --preset road-replies` (label road_replies), not by the default test command.
INSTANTIATE_TEST_SUITE_P(Replies, KilledAfterEveryReply, ::testing::ValuesIn(ReplySlices()),
                         [](const ::testing::TestParamInfo<Slice>& info) {
                             return "Slice" + std::to_string(info.param.part + 1) + "of" +
                                    std::to_string(info.param.parts);
                         });

// Whole roads killed at seeded random moments, several times a road, the server with the game now and
// then (both killed, the server started again on its database): each road ends as the unstopped one.
struct RandomRoads {
    int first = 0;
    int roads = 1;
};
using KilledAtRandom = road::RoadTest<RandomRoads>;

constexpr int kRandomRoads = 48;
constexpr int kRandomSlices = 8;

TEST_P(KilledAtRandom, EveryRoadEndsAsTheUnstoppedOne) {
    auto server = std::make_unique<road::ServerProcess>(folder_);
    ASSERT_TRUE(server->running()) << server->log();
    const Unstopped unstopped = PlayUnstopped(*server, folder_);
    ASSERT_FALSE(HasFailure());
    const auto length = static_cast<double>(unstopped.run.transcript.size());
    int kills = 0, serverKills = 0;
    for (int r = GetParam().first; r < GetParam().first + GetParam().roads; ++r) {
        std::mt19937 seeded(static_cast<unsigned>(1000 + r));
        const auto data = folder_ / ("road-" + std::to_string(r));
        const int times = 2 + r % 3;
        std::string what = "road " + std::to_string(r);
        bool ended = false;
        road::Played again;
        for (int k = 0; k < times && !ended; ++k) {
            // Each launch goes on from the last: a kill within the first part of what is left.
            const auto killAt =
                static_cast<std::uintmax_t>(std::uniform_real_distribution<double>(0.02, 0.6)(seeded) *
                                            length / (k + 1)) +
                1;
            const road::Played killed = road::PlayRoad(*server, data, kLogged, killAt);
            what += "\nkill " + std::to_string(k) + " after \"" + LastLine(killed.transcript) + "\"";
            if (!killed.killed) {
                // It stopped before the moment: at the end, or short of it (a clean stop the next
                // launch goes on from).
                again = killed;
                ended = road::EndOf(killed.transcript) == road::kRoadEnd;
                break;
            }
            ++kills;
            if (std::uniform_int_distribution<int>(0, 3)(seeded) == 0) {
                server->kill();
                server = std::make_unique<road::ServerProcess>(folder_);
                ASSERT_TRUE(server->running()) << server->log();
                ++serverKills;
                what += " (and the server)";
            }
        }
        for (int launch = 1; launch <= kMostLaunches && !ended; ++launch) {
            again = road::PlayRoad(*server, data, kLogged);
            what += "\nlaunch " + std::to_string(launch) + ": " + road::EndOf(again.transcript);
            if (!again.exitedCleanly || road::EndOf(again.transcript) == road::kRoadEnd) break;
        }
        std::cout << "[random] " << what << "\n";
        EXPECT_EQ(road::EndOf(again.transcript), road::kRoadEnd) << what << "\n" << again.transcript;
        const std::string player = road::AccountOf(again.transcript);
        EXPECT_EQ(road::BalancesOf(*server, player), unstopped.balances) << what << "\n" << again.transcript;
    }
    std::cout << "[random] " << GetParam().roads << " roads, " << kills << " kills, " << serverKills
              << " of them with the server\n";
    CheckTheLedger(*server);
}

std::vector<RandomRoads> RandomSlices() {
    std::vector<RandomRoads> slices;
    for (int s = 0; s < kRandomSlices; ++s)
        slices.push_back({s * kRandomRoads / kRandomSlices, kRandomRoads / kRandomSlices});
    return slices;
}
void PrintTo(const RandomRoads& r, std::ostream* out) {
    *out << "roads " << r.first << " to " << r.first + r.roads - 1;
}

// Run by `ctest --preset road-replies` too.
INSTANTIATE_TEST_SUITE_P(Random, KilledAtRandom, ::testing::ValuesIn(RandomSlices()),
                         [](const ::testing::TestParamInfo<RandomRoads>& info) {
                             return "Roads" + std::to_string(info.param.first) + "To" +
                                    std::to_string(info.param.first + info.param.roads - 1);
                         });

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

INSTANTIATE_TEST_SUITE_P(Short, KilledRoad, ::testing::ValuesIn(Table(kShortMoments, kShortParts)),
                         ShardName);
// Run by `ctest --preset road-full` (label road_full), not by the default test command.
INSTANTIATE_TEST_SUITE_P(Full, KilledRoad, ::testing::ValuesIn(Table(kFullMoments, kFullParts)), ShardName);

}  // namespace
