// The game program's analytics events, as its recording service keeps them in the transcript and in
// the data folder, over a first launch and a chapter played by --branch; and the main menu's
// notices, customer service and extras visited by --menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"
#include "tests/scenarios/GameProgramFixture.h"

namespace {

// Runs the real game program as a separate process against the fixture's server and judges it by
// its printed transcript, its exit status and the file it leaves in the data folder. Runs within
// one test share that folder and server, so a second launch continues with the account the first
// one made. Events() reduces a transcript to its analytics lines, which are then compared as a
// whole list or searched in order.
class AnalyticsProgram : public scenario::GameProgramFixture {
protected:
    std::filesystem::path data() const { return folder_ / "data"; }

    // The program launched as a phone does (no --branch).
    std::string launch(const std::string& more = "") {
        // Paths stand in single quotes for the shell, while the extra arguments are added bare so
        // that one string can carry several options. Error output is merged into the transcript,
        // so a failed run shows its reason in the test's message.
        const std::string command =
            "'" + std::string(GAME_APP_PATH) + "' --resources '" + resources().string() + "' --data '" +
            data().string() + "' --server 127.0.0.1:" + std::to_string(server_->port()) + " --notice-port " +
            std::to_string(server_->noticePort()) + " --stop-at-menu " + more + " 2>&1";
        // Every run overwrites the status, so it has to be checked before the next one starts.
        return scenario::CommandOutput(command, status_);
    }
    // The analytics lines of a transcript, without their mark.
    static std::vector<std::string> Events(const std::string& transcript) {
        std::vector<std::string> events;
        constexpr std::string_view kMark = "[analytics] ";
        for (std::size_t at = transcript.find(kMark); at != std::string::npos;
             at = transcript.find(kMark, at + 1)) {
            const std::size_t from = at + kMark.size();
            // For a last line without a newline the search gives npos, and substr then simply
            // stops at the end of the text.
            events.push_back(transcript.substr(from, transcript.find('\n', from) - from));
        }
        return events;
    }
    std::string DataFile() const {
        // A file that does not exist reads as an empty string, so its absence shows up as a failed
        // comparison.
        std::ifstream in(data() / engine::LocalAnalytics::kFileName);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string Key() {
        std::ifstream in(resources() / "settings" / "analytics.json");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // Picks the value out by its quotes. In "apiKey": "ab" the colon is at 8, the opening
        // quote at 10 and the closing one at 13, so 13 - 10 - 1 = 2 characters are taken. This
        // relies on a value without escaped quotes.
        const auto at = text.find("\"apiKey\"");
        const auto open = text.find('"', text.find(':', at) + 1);
        return text.substr(open + 1, text.find('"', open + 1) - open - 1);
    }
    // `expected` appear in `events` in this order (others may come between).
    static void ExpectInOrder(const std::vector<std::string>& events,
                              const std::vector<std::string>& expected, const std::string& transcript) {
        std::size_t at = 0;
        for (const auto& want : expected) {
            while (at < events.size() && events[at] != want) ++at;
            ASSERT_LT(at, events.size()) << want << "\n" << transcript;
            // Steps past the match, so an event expected twice has to occur twice.
            ++at;
        }
    }
};

TEST_F(AnalyticsProgram, ALaunchAndABranchSendTheirEventsInOrderToTheTranscriptAndTheDataFolder) {
    // The first launch plays the prologue as a guest, whose branch end makes the account.
    const std::string launched = launch();
    ASSERT_EQ(status_, 0) << launched;
    ASSERT_NE(launched.find("stopped: main menu"), std::string::npos) << launched;
    const auto first = Events(launched);
    // The session line is listed twice on purpose: the second must come after the guest's first
    // play event, within the same run.
    ExpectInOrder(first,
                  {"session started", "event S1C0Start", "event FirstPlay_S1C0Start", "session started"},
                  launched);
    // The next launch taps in: "Login" 1 s after the login's reply, as the menu shows.
    const std::string relaunched = launch();
    ASSERT_EQ(status_, 0) << relaunched;
    const auto second = Events(relaunched);
    // The full list is compared here, so an additional event in this launch would fail the test as
    // well.
    EXPECT_EQ(second, (std::vector<std::string>{"session started", "event Login"})) << relaunched;
    // Positions in the transcript stand for order in time: the reply comes first, then the event,
    // then the menu.
    EXPECT_LT(relaunched.find("[request] 3000 success"), relaunched.find("[analytics] event Login"))
        << relaunched;
    EXPECT_LT(relaunched.find("[analytics] event Login"), relaunched.find("[menu] player ")) << relaunched;

    const std::string played = play("--answers 2 --steps 400", 11);
    ASSERT_EQ(status_, 0) << played;
    const auto third = Events(played);
    ExpectInOrder(third, {"event S1C1Start", "event DiamondchooseS1C1P5", "event DiamondchooseAnsS1C1P5"},
                  played);
    for (const auto& runs : {second, third})
        for (const auto& event : runs) EXPECT_NE(event, "event FirstPlay_S1C0Start") << "only as a guest";

    std::string expectedFile;
    // The expected file is the events of all three runs, one per line, so it also shows that a new
    // launch appends to the file and does not start it afresh.
    for (const auto* run : {&first, &second, &third})
        for (const auto& event : *run) expectedFile += event + "\n";
    EXPECT_EQ(DataFile(), expectedFile) << "the data folder keeps what was sent, in order";
    const std::string key = Key();
    // The length shows that a whole value was read. A wrongly cut key would be missing from the
    // outputs for the wrong reason and the searches below would prove nothing.
    ASSERT_EQ(key.size(), 20u);
    for (const std::string* out : {&launched, &relaunched, &played})
        EXPECT_EQ(out->find(key), std::string::npos);
    EXPECT_EQ(DataFile().find(key), std::string::npos);
}

TEST_F(AnalyticsProgram, ATimedOutQuestionEndsTheChapterAndAVideoRevivesAnAccountWithoutDiamonds) {
    // A server whose new accounts start without diamonds, so the revival is a watched video.
    server_.reset();
    // The shipped rules are read through the current setting before that setting is pointed at the
    // changed copy, which goes into the test's own folder.
    std::ifstream shipped(settings_.resolve(settings_.rules));
    auto rules = nlohmann::json::parse(shipped);
    rules["new_account"]["diamonds"] = 0;
    settings_.rules = folder_ / "rules.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // new server is created.
    std::ofstream(settings_.rules) << rules.dump();
    server_ = std::make_unique<server::GameServer>(settings_);
    server_->start();
    const std::string played = play("--answers timeout --steps 300", 11);
    ASSERT_EQ(status_, 0) << played;
    ASSERT_NE(played.find("revive for a video"), std::string::npos) << played;
    // The video event has to follow the chapter's end, which shows that the revival came after the
    // timed-out question had ended the chapter.
    ExpectInOrder(
        Events(played),
        {"event S1C1Start", "event DiamondchooseS1C1P5", "event S1C1End", "event WatchAdsTORevival"}, played);
}

TEST_F(AnalyticsProgram, TheMenuVisitsPrintTheNoticesTheAddressesAndTheExtras) {
    // This launch gets the prologue over and the account made, so the next one can go to the menu
    // and make its visits.
    ASSERT_EQ(launch().find("stopped: main menu") == std::string::npos, false);
    const std::string out = launch("--menu notice,cs,extras");
    ASSERT_EQ(status_, 0) << out;
    std::size_t at = 0;
    for (const char* mark :
         {"[menu] notice", "[request] 1700 success", "[notice] row 1: ", "[menu] cs",
          "[cs] id line: \"Player ID : ",
          "[cs] mail opens mailto:support@story-game.example.com?subject=test%20subject&body=test%20body",
          "[cs] rating opens market://details?id=com.Ostrelin.Duskcleaver", "[menu] extras",
          "[analytics] event GalleryPanelButtonOnClick", "[request] 909 success",
          "[extras] back on the extras: yes", "[analytics] event SideStoryChoosePanelButtonOnClick",
          "[extras] the artwork page opened", "[extras] left: the main menu shows", "stopped: main menu"}) {
        // Each search starts at the previous mark, so the marks must appear in the listed order.
        // Several are only the beginning of a line, which leaves the text after them open.
        const std::size_t next = out.find(mark, at);
        ASSERT_NE(next, std::string::npos) << mark << "\n" << out;
        at = next;
    }
}

}  // namespace
