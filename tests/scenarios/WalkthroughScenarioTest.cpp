// A person with a guide plays the shipped demo at a terminal: every line typed comes from a
// walkthrough file, and nothing else plays. The game's clock waits for each line (--paced), so the
// same lines reach the same screens every time.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameProgramFixture.h"
#include "tests/support/TerminalSession.h"

namespace {

// The walkthrough's typed lines: every line but the comments, empty ones kept.
std::vector<std::string> TypedLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with('#')) lines.push_back(line);
    return lines;
}

class WalkthroughScenarioTest : public scenario::GameProgramFixture {
protected:
    std::unique_ptr<scenario::TerminalSession> Launch() {
        return std::make_unique<scenario::TerminalSession>(
            std::vector<std::string>{
                GAME_APP_PATH, "--resources", resources().string(), "--data", (folder_ / "data").string(),
                "--server", "127.0.0.1:" + std::to_string(server_->port()), "--outside",
                "127.0.0.1:" + std::to_string(outside_->port()), "--language", "en", "--play", "--paced"},
            160);
    }

    static std::filesystem::path walkthroughs() {
        return std::filesystem::path(GAME_SOURCE_DIR) / "tests" / "scenarios" / "walkthroughs";
    }
};

TEST_F(WalkthroughScenarioTest,
       TypedLinesAloneTakeTheLaunchThroughThePrologueAndBranchesElevenAndTwelveToTheChaptersEnd) {
    const std::vector<std::string> lines = TypedLines(walkthroughs() / "launch-to-branch-twelve.txt");
    ASSERT_FALSE(lines.empty());
    auto term = Launch();
    ASSERT_TRUE(term->started());
    // The game takes each line only once its screen holds still, so they may all be typed at once.
    for (const std::string& line : lines) term->Type(line);
    const auto at = [&](const std::string& text, std::size_t from = 0) {
        return term->output().find(text, from);
    };
    // The last line ends the chapter with branch 12, its end box waiting for a line.
    EXPECT_TRUE(term->WaitFor(
        [](const std::string& printed) {
            const auto end = printed.find("The night is finally over.");
            return end != std::string::npos && printed.rfind("\n> ") > end;
        },
        0, 840))
        << term->output().substr(term->output().size() > 4000 ? term->output().size() - 4000 : 0);
    // The prologue read through and its box kicked open.
    EXPECT_NE(at("It has rained all night."), std::string::npos);
    EXPECT_NE(at("2B... isn't that the room you rented?"), std::string::npos);
    // The main menu a phone shows, every button of it offered.
    const auto menu = at("-- main title --");
    ASSERT_NE(menu, std::string::npos);
    const std::string mainMenu = term->output().substr(menu, term->output().find("\n> ", menu) - menu) + "\n";
    for (const std::string button :
         {"Settings", "Start game", "Choose side story", "Extras", "Transfer account", "Switch player ID",
          "cs", "shop", "roulette", "seven days", "change skin", "notice", "title banner", "Available"})
        EXPECT_NE(mainMenu.find(") " + button + "\n"), std::string::npos) << button << " in\n" << mainMenu;
    // The chart's nodes read as branches; branch 11 played to its end, in order.
    const auto chart = at(") Branch 11\n");
    ASSERT_NE(chart, std::string::npos);
    EXPECT_NE(at(") Branch 12\n", chart), std::string::npos);
    std::size_t from = chart;
    for (const std::string mark :
         {"(into the bag: Yellowed note)", "(into the bag: Brass key)",
          "(into the bag: Left half of a photo)", "(into the bag: Right half of a photo)",
          "(into the bag: Mended photo)", "Combined!", "Someone is outside. What do you do?",
          "You hold the door with all your weight.", "Go on to the next part of the story?",
          "You wake in the dark.",
          // branch 12: the light in the dark finds the keypad, which then shows
          ") Flashlight (drag)", "It lights Keypad: keep it there.", ") Keypad\n", "Miss Lam's laptop.",
          ") lam2b\n", "She meant the bookshelf.", "Behind the last book",
          ") Minute hand, at 0 minutes past (drag)", "The hands click into place: five past ten.",
          "Old Ko, the caretaker", "Get out of there. Tonight.", "display: 0417", "The lock opens.",
          // the chase, told in words, run through to the end
          "-- The chase --", "The killer is 8 m behind you.", "You are running", "keep tapping run.",
          "You got away.",
          // the quick-time event, each target told waiting, then green, and hit
          ") Target, its ring closing: wait", ") Target, green: tap it now", "Are you all right?",
          "Watch a video for a reward?", "-- chapter end --", "The night is finally over."}) {
        const auto found = at(mark, from);
        ASSERT_NE(found, std::string::npos) << mark << " after\n" << term->output().substr(from, 3000);
        from = found;
    }
    // Every line typed was taken as it was meant: none fell on a control that was not there.
    EXPECT_EQ(at("is not on the screen"), std::string::npos);
    term->Type("q");
    EXPECT_EQ(term->WaitExit(), 0);
}

}  // namespace
