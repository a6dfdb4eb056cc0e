// The game program launched as a phone does, killed at each step of a first launch and launched
// again on the same data folder: the relaunch always reaches the main menu. A branch put away
// through the direct entry resumes from the title's Continue.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "server/Admin.h"
#include "server/Clock.h"
#include "server/GameServer.h"
#include "server/LedgerCheck.h"
#include "tests/support/InProcessServer.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/TempFolder.h"

namespace {

class LaunchKill : public ::testing::Test {
protected:
    void SetUp() override {
        auto settings = support::InProcessServerSettings(folder_);
        support::UseShippedOutsideKeys(settings);  // as the shipped settings pair them
        server_ = support::StartInProcessServer(settings);
        outside_ = std::make_unique<support::OutsideStandIn>();
    }
    void TearDown() override {
        outside_.reset();
        server_.reset();
    }

    // Runs the game on `data`, launched runs stopping at the main menu; with `killAt`, kills it (no
    // chance to save) once its transcript shows that text. The transcript up to then.
    std::string launch(const std::filesystem::path& data, const std::string& killAt = "",
                       const std::vector<std::string>& more = {}) {
        // The game writes its transcript line by line, so the kill lands where the text says.
        std::vector<std::string> args{GAME_APP_PATH,
                                      "--resources",
                                      (std::filesystem::path(GAME_SOURCE_DIR) / "resources").string(),
                                      "--data",
                                      data.string(),
                                      "--server",
                                      "127.0.0.1:" + std::to_string(server_->port()),
                                      "--outside",
                                      "127.0.0.1:" + std::to_string(outside_->port())};
        if (stopAtMenu_) args.push_back("--stop-at-menu");
        args.insert(args.end(), more.begin(), more.end());
        int out[2];
        if (pipe(out) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string transcript;
        FILE* in = fdopen(out[0], "r");
        char line[4096];
        bool killed = false;
        while (std::fgets(line, sizeof line, in)) {
            transcript += line;
            const bool due = killAt.empty() ? killWhen_ && killWhen_(transcript)
                                            : transcript.find(killAt) != std::string::npos;
            if (!killed && due) {
                kill(pid, SIGKILL);
                killed = true;
            }
        }
        fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return transcript;
    }

    support::TempFolder folder_{"launch-kill"};
    std::unique_ptr<server::GameServer> server_;
    std::unique_ptr<support::OutsideStandIn> outside_;
    bool killed_ = false;
    bool stopAtMenu_ = true;
    // With no `killAt`: kills once this says so of the transcript so far.
    std::function<bool(const std::string&)> killWhen_;
};

// One step of the first launch per test, so ctest runs them side by side.
class KilledAt : public LaunchKill, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledAt, TheRelaunchReachesTheMainMenu) {
    const auto data = folder_ / "data";
    const std::string first = launch(data, GetParam());
    ASSERT_NE(first.find(GetParam()), std::string::npos) << first;
    ASSERT_TRUE(killed_) << "killed before it ended by itself\n" << first;
    const std::string again = launch(data);
    EXPECT_NE(again.find("[menu] player "), std::string::npos) << again;
    EXPECT_NE(again.find("stopped: main menu"), std::string::npos) << again;
}

INSTANTIATE_TEST_SUITE_P(FirstLaunch, KilledAt,
                         ::testing::Values("[splash] disclaimer", "[trailer]", "[scene] Main",
                                           "[request] 3000 success", "[menu] player "));

TEST_F(LaunchKill, ABranchPutAwayThroughTheDirectEntryResumesThroughContinue) {
    const auto data = folder_ / "data";
    const std::string direct = launch(data, "", {"--direct", "--branch", "11", "--steps", "6"});
    ASSERT_NE(direct.find("stopped: step limit"), std::string::npos) << direct;
    const std::string launched = launch(data, "", {"--steps", "4"});
    std::size_t at = 0;
    for (const char* mark :
         {"[scene] Splash_Screen", "[scene] Title", "[tap] the title", "[menu] player ", "[tap] Continue",
          "[request] 3002 success", "[scene] Main", "stopped: chapter"}) {
        const auto found = launched.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << launched;
        at = found;
    }
    EXPECT_EQ(launched.find("[trailer]"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(LaunchKill, TheStorageBoxIsAnsweredOnceAndTheMenuVisitsTheQuitQuestion) {
    const auto data = folder_ / "data";
    const std::string first = launch(data, "", {"--permissions", "ask"});
    std::size_t at = 0;
    for (const char* mark :
         {"[scene] Splash_Screen", "[box] ", "[tap] OK", "[splash] logo", "[menu] player "}) {
        const auto found = first.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << first;
        at = found;
    }
    const std::string again = launch(data, "", {"--permissions", "ask", "--menu", "exit"});
    EXPECT_EQ(again.find("[box] 部份"), std::string::npos) << "the grant was kept\n" << again;
    at = 0;
    for (const char* mark : {"[menu] player ", "[menu] exit", "[box] ", "[tap] Cancel", "[tap] Start game",
                             "stopped: main menu"}) {
        const auto found = again.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << again;
        at = found;
    }
}

}  // namespace

namespace {

TEST_F(LaunchKill, TheLanguageOptionAndTheSettingsVisitsAndAConfirmedLanguageSurvivesAKill) {
    const auto data = folder_ / "data";
    ASSERT_NE(launch(data).find("stopped: main menu"), std::string::npos);
    const std::string english =
        launch(data, "[language] now", {"--language", "en", "--menu", "settings,language"});
    ASSERT_TRUE(killed_) << english;
    std::size_t at = 0;
    for (const char* mark :
         {"[menu] settings",
          "[settings] Settings: ", "[settings] music slider to 0.25: the music plays at 0.25", "[tap] Done",
          "[settings] finished: the profile's music volume is 0.25", "[menu] language", "[tap] Language",
          "[box] Traditional Chinese", "[tap] OK", "[language] now zh_tw, saved as zh_tw"}) {
        const auto found = english.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << english;
        at = found;
    }
    const std::string again = launch(data, "", {"--menu", "settings"});
    EXPECT_NE(again.find("[settings] 設定: sound 0.5, music 0.25"), std::string::npos) << again;
}

}  // namespace

namespace {

// The longest run of letters and digits in `text`.
std::size_t LongestWord(const std::string& text) {
    std::size_t longest = 0, run = 0;
    for (unsigned char c : text) {
        run = std::isalnum(c) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(LaunchKill, TheAccountVisitsShowACodeWithoutWritingItAndBindTheOutsideAccount) {
    const auto data = folder_ / "data";
    ASSERT_NE(launch(data).find("stopped: main menu"), std::string::npos);
    const std::string visits = launch(data, "", {"--menu", "transfer,bind"});
    std::size_t at = 0;
    for (const char* mark :
         {"[menu] transfer", "[transfer] player id ", "[request] 1500 success",
          "[transfer] a code of 16 characters was shown", "[menu] bind", "[request] 1503 success",
          "[request] 1504 success", "[box] ", "[tap] OK", "stopped: main menu"}) {
        const auto found = visits.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << "\n" << visits;
        at = found;
    }
    EXPECT_LT(LongestWord(visits), 16u) << "no code and no token in the transcript\n" << visits;

    // Bound here already, then a cancelled log-in: their boxes, and nothing sent after the log-in.
    const std::string again = launch(data, "", {"--menu", "bind"});
    EXPECT_EQ(again.find("[request] 1504"), std::string::npos) << again;
    const std::string cancelled = launch(data, "", {"--menu", "bind", "--social-login", "cancel"});
    const auto bind = cancelled.find("[menu] bind");
    ASSERT_NE(bind, std::string::npos) << cancelled;
    EXPECT_EQ(cancelled.find("[request] 1503", bind), std::string::npos) << cancelled;
    EXPECT_NE(cancelled.find("[box] ", bind), std::string::npos) << cancelled;
}

// The launched game has only the local video service, which plays nothing: the claim is asked,
// the video reported as not playing, and the menu goes on; nothing is granted.
// With no video the claim asks and ends without a reward; watched, the day is granted once, and a
// second visit the same day is told so.
TEST_F(LaunchKill, TheSevenDayVisitClaimsTodaysRewardOnceAndNotWithoutAVideo) {
    const auto data = folder_ / "data";
    ASSERT_NE(launch(data).find("stopped: main menu"), std::string::npos);
    auto expectInOrder = [](const std::string& out, std::initializer_list<const char*> marks) {
        std::size_t at = 0;
        for (const char* mark : marks) {
            const auto found = out.find(mark, at);
            ASSERT_NE(found, std::string::npos) << mark << "\n" << out;
            at = found;
        }
    };
    const std::string none = launch(data, "", {"--language", "en", "--menu", "seven", "--ads", "none"});
    expectInOrder(none,
                  {"[menu] seven", "[tap] the seven-day reward", "[request] 1607 success",
                   "[seven] day 1 of 7: o......", "[tap] claim today's reward", "[box] Watch a video to spin",
                   "[tap] OK: watch the video", "[box] No video is available right now.",
                   "[seven] the claim ended without a reward", "[tap] back", "stopped: main menu"});
    EXPECT_EQ(none.find("[request] 1608"), std::string::npos) << none;

    const std::string watched = launch(data, "", {"--language", "en", "--menu", "seven"});
    expectInOrder(watched, {"[tap] OK: watch the video", "[request] 1608 success", "[request] 707 success",
                            "[seven] day 1 taken", "[tap] back", "stopped: main menu"});
    const std::string again = launch(data, "", {"--language", "en", "--menu", "seven"});
    expectInOrder(again, {"[menu] seven", "today's reward taken", "[box] You already took today's reward.",
                          "stopped: main menu"});
    EXPECT_EQ(again.find("[request] 1608"), std::string::npos) << again;
}

}  // namespace

namespace {

// A card draw or a bought pack killed at a moment between its request and its cards on screen, and
// launched again: the relaunch shows the cards once (those the server drew the first time when its
// reply had come), nothing is drawn, bought or charged twice, and a further launch shows nothing.
struct DrawKill {
    const char* name;
    const char* menu;   // the main-menu visit that draws
    const char* at;     // the transcript text the kill follows
    const char* reply;  // the log line that holds the first reply's cards, when it came
};

void PrintTo(const DrawKill& row, std::ostream* out) { *out << row.name; }

class KilledDraw : public LaunchKill, public ::testing::WithParamInterface<DrawKill> {
protected:
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }
};

// The numbers after `mark` on its line, as the transcript wrote them (";" or " " between).
std::vector<int> CardsAfter(const std::string& text, std::string_view mark) {
    std::vector<int> cards;
    const auto at = text.find(mark);
    if (at == std::string::npos) return cards;
    const auto end = text.find('\n', at);
    std::string line = text.substr(at + mark.size(), end - at - mark.size());
    std::replace(line.begin(), line.end(), ';', ' ');
    std::istringstream in(line);
    for (int card; in >> card;) cards.push_back(card);
    return cards;
}

std::size_t Count(const std::string& text, std::string_view mark) {
    std::size_t n = 0;
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
    return n;
}

TEST_P(KilledDraw, TheRelaunchShowsTheCardsOnceAndChargesNothingTwice) {
    const DrawKill& row = GetParam();
    const bool pack = std::string_view(row.menu) == "pack";
    const auto data = folder_ / "data";
    const std::string killed = launch(data, row.at, {"--verbose", "--menu", row.menu});
    ASSERT_NE(killed.find(row.at), std::string::npos) << killed;
    ASSERT_TRUE(killed_) << "killed before it ended by itself\n" << killed;
    const std::int64_t ledger = scalar("SELECT count(*) FROM ledger");

    const std::string again = launch(data, "", {"--verbose"});
    EXPECT_NE(again.find("stopped: main menu"), std::string::npos) << again;
    // A loaded machine may let the killed run show its cards before the kill lands: then the relaunch
    // shows none. Either way they are shown once.
    const bool shownBeforeTheKill = killed.find("[draw] cards ") != std::string::npos;
    EXPECT_EQ(Count(killed, "[draw] cards ") + Count(again, "[draw] cards "), 1u) << killed << again;
    if (!shownBeforeTheKill) {
        EXPECT_EQ(Count(again, "[draw] the card draw opened by itself"), 1u) << again;
    }
    const std::vector<int> shown = CardsAfter(shownBeforeTheKill ? killed : again, "[draw] cards ");
    EXPECT_EQ(shown.size(), pack ? 5u : 1u) << again;
    if (const auto first = CardsAfter(killed, row.reply); !first.empty()) {
        if (!pack) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), first.front()) << "the card drawn the first time\n" << killed << again;
        } else {
            EXPECT_EQ(shown, first) << "the cards drawn the first time\n" << killed << again;
        }
        EXPECT_EQ(scalar("SELECT count(*) FROM ledger"), ledger) << "granted once";
    }
    if (pack) {
        EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
        EXPECT_EQ(scalar("SELECT count(*) FROM draw_packs WHERE handed_out = 1"), 1);
        EXPECT_EQ(scalar("SELECT count(*) FROM draw_packs WHERE handed_out = 0"), 0);
    } else {
        EXPECT_EQ(scalar("SELECT coalesce(sum(draws_used), 0) FROM daily_counters"), 1) << "one draw";
    }
    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);

    const std::string third = launch(data, "", {"--verbose"});
    EXPECT_EQ(third.find("[draw] the card draw opened by itself"), std::string::npos) << third;
    EXPECT_EQ(third.find("$1405$"), std::string::npos) << "the order was acknowledged\n" << third;
    EXPECT_EQ(third.find(pack ? "$1612$" : "$1602$"), std::string::npos) << third;
}

INSTANTIATE_TEST_SUITE_P(
    Draws, KilledDraw,
    ::testing::Values(DrawKill{"DailyDrawSent", "draw", "$1602$", "SHOW ME THE REWARD : "},
                      DrawKill{"DailyDrawAnswered", "draw", "[request] 1602 ", "SHOW ME THE REWARD : "},
                      DrawKill{"PackBought", "pack", "[request] 1405 ", "5 DRAW Return : "},
                      DrawKill{"PackDrawsSent", "pack", "$1612$", "5 DRAW Return : "},
                      DrawKill{"PackDrawsAnswered", "pack", "[request] 1612 ", "5 DRAW Return : "}),
    [](const ::testing::TestParamInfo<DrawKill>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Killed once the store has charged and answered, before the game did anything with the answer:
// the store still holds the order, the next start gets it and the server grants it once.
TEST_F(LaunchKill, AnOrderChargedBeforeTheGameKeptItIsDeliveredAtTheNextStartAndChargedOnce) {
    const auto data = folder_ / "data";
    const char* charged = "store: an order charged, its answer lost";
    const std::string killed = launch(data, charged, {"--verbose", "--menu", "shop", "--store", "lose"});
    ASSERT_NE(killed.find(charged), std::string::npos) << killed;
    ASSERT_TRUE(killed_) << "killed before it ended by itself\n" << killed;
    auto scalar = [this](const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    };
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 0);

    const std::string again = launch(data, "", {"--verbose"});
    EXPECT_NE(again.find("stopped: main menu"), std::string::npos) << again;
    EXPECT_NE(again.find("delivered again"), std::string::npos) << again;
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1) << "the order the store charged, granted once";
    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);

    const std::string third = launch(data, "", {"--verbose"});
    EXPECT_EQ(third.find("$1405$"), std::string::npos) << "the order was acknowledged\n" << third;
    EXPECT_EQ(scalar("SELECT count(*) FROM purchases"), 1);
}

}  // namespace

namespace {

// The data folder on a small file system of its own (mounted in this test's own mount namespace, so
// the launched games see it too), which the test fills and empties as a phone's disk is.
class FullDiskKill : public LaunchKill {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data_);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", data_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no small file system can be mounted here";
        mounted_ = true;
        LaunchKill::SetUp();
    }
    void TearDown() override {
        LaunchKill::TearDown();
        if (mounted_) ::umount2(data_.c_str(), MNT_DETACH);
    }
    // Takes all the room but `pages` pages.
    void fill(std::size_t pages) {
        const auto filler = data_ / "filler";
        FILE* out = std::fopen(filler.c_str(), "wb");
        if (!out) return;
        const std::vector<char> page(4096, 'f');
        std::size_t written = 0;
        while (std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fflush(out) == 0)
            ++written;
        std::fclose(out);
        std::filesystem::resize_file(filler, (written > pages ? written - pages : 0) * page.size());
    }
    void makeRoom() {
        std::error_code ignored;
        std::filesystem::remove(data_ / "filler", ignored);
    }
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }

    std::filesystem::path data_ = folder_ / "data";
    bool mounted_ = false;
};

// The account the main menu shows, "" when it shows none.
std::string MenuPlayer(const std::string& transcript) {
    const auto at = transcript.find("[menu] player ");
    if (at == std::string::npos) return {};
    const auto end = transcript.find(':', at);
    return transcript.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The disk fills after the 40th save, leaving a few pages or none, and the game is killed a few saves
// later. Relaunched on the full disk, then with room again, it finds its account every time: no new
// account, and the ledger explains every balance.
class FullDiskAt : public FullDiskKill, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FullDiskAt, EveryRelaunchFindsItsAccount) {
    stopAtMenu_ = false;
    const std::size_t freePages = GetParam();
    killWhen_ = [this, freePages, filled = false](const std::string& transcript) mutable {
        const std::size_t saves = Count(transcript, "SAVE GAME NOW");
        if (saves >= 40 && !filled) {
            fill(freePages);
            filled = true;
        }
        return saves >= 48;
    };
    const std::string first = launch(data_, "", {"--verbose"});
    ASSERT_TRUE(killed_) << "ended by itself before its 48th save\n" << first;
    killWhen_ = {};
    const std::string player = MenuPlayer(first);
    ASSERT_FALSE(player.empty()) << first;
    const std::int64_t accounts = scalar("SELECT count(*) FROM players");

    const std::string full = launch(data_, "", {"--verbose", "--steps", "20"});
    EXPECT_EQ(MenuPlayer(full), player) << "the same account on the full disk\n" << full;
    makeRoom();
    const std::string roomy = launch(data_, "", {"--verbose", "--steps", "20"});
    EXPECT_EQ(MenuPlayer(roomy), player) << "the same account with room again\n" << roomy;
    EXPECT_EQ(roomy.find("[trailer]"), std::string::npos) << "no first launch again\n" << roomy;
    EXPECT_EQ(scalar("SELECT count(*) FROM players"), accounts) << "no new account";
    server::SystemClock clock;
    server::Admin admin(server_->database(), server_->rules(), clock);
    for (const auto& difference : admin.checkLedger()) ADD_FAILURE() << server::describe(difference);
}

INSTANTIATE_TEST_SUITE_P(AfterTheFortiethSave, FullDiskAt, ::testing::Values(0u, 2u, 6u));

}  // namespace
