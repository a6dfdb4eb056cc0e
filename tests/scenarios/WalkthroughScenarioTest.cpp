// A person with a guide plays the shipped demo in a terminal: every line typed comes from a
// walkthrough file, typed when the screen lists the tap it answers. Nothing else plays.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameProgramFixture.h"
#include "tests/scenarios/TerminalSession.h"

namespace {

std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const auto end = text.find(by, at);
        parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return parts;
        at = end + by.size();
    }
}

// One line of the walkthrough: what may be typed, the tap each answers, and the text that ends a
// repeated line.
struct Step {
    std::vector<std::string> typed;
    std::vector<std::string> answers;
    std::string until;
    int line = 0;
};

std::vector<Step> ReadWalkthrough(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Step> steps;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.empty() || text.starts_with('#')) continue;
        const std::vector<std::string> columns = Split(text, "\t");
        Step step;
        step.typed = Split(columns[0], " | ");
        if (columns.size() > 1) step.answers = Split(columns[1], " | ");
        if (columns.size() > 2 && columns[2].starts_with("until ")) step.until = columns[2].substr(6);
        step.line = number;
        if (step.typed.size() == step.answers.size())
            steps.push_back(std::move(step));
        else
            ADD_FAILURE() << file << ":" << number << " types " << step.typed.size() << " choices for "
                          << step.answers.size() << " taps";
    }
    return steps;
}

// The choice of `step` the screen lists as a tap row, whole ("  14) chat").
std::optional<std::size_t> Offered(const std::string& screen, const Step& step) {
    std::istringstream lines(screen);
    std::string line;
    while (std::getline(lines, line))
        for (std::size_t i = 0; i < step.answers.size(); ++i)
            if (line == "  " + step.answers[i]) return i;
    return std::nullopt;
}

class WalkthroughScenarioTest : public scenario::GameProgramFixture {
protected:
    // Plays `file` through the program; true when every step was typed (and each repeated one
    // reached its end).
    bool Play(scenario::TerminalSession& term, const std::filesystem::path& file) {
        std::size_t mark = 0;
        for (const Step& step : ReadWalkthrough(file)) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            auto lastTyped = std::chrono::steady_clock::time_point{};
            for (bool done = false; !done;) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "walkthrough line " << step.line << " (" << step.answers[0]
                                  << ") never offered; last printed:\n"
                                  << scenario::LastScreen(term.output()).value_or(term.output());
                    return false;
                }
                term.WaitFor([](const std::string& after) { return scenario::LastScreen(after).has_value(); },
                             mark, 1);
                const std::string screen = scenario::LastScreen(term.output()).value_or("");
                if (!step.until.empty() && screen.find(step.until) != std::string::npos) break;
                // A repeated line waits for the screen its last press makes, or a while without one.
                const bool fresh = scenario::LastScreen(term.output().substr(mark)).has_value() ||
                                   std::chrono::steady_clock::now() - lastTyped > std::chrono::seconds(3);
                const auto choice = Offered(screen, step);
                if (!choice || (!step.until.empty() && !fresh)) continue;
                mark = term.output().size();
                term.Type(step.typed[*choice]);
                lastTyped = std::chrono::steady_clock::now();
                done = step.until.empty();
            }
        }
        return true;
    }

    static std::filesystem::path walkthroughs() {
        return std::filesystem::path(GAME_SOURCE_DIR) / "tests" / "scenarios" / "walkthroughs";
    }
};

TEST_F(WalkthroughScenarioTest, TypedLinesAloneTakeBranchElevenToItsEnd) {
    scenario::TerminalSession term(
        {GAME_APP_PATH, "--resources", resources().string(), "--data", (folder_ / "data").string(),
         "--language", "en", "--direct", "--branch", "11", "--play"},
        160);
    ASSERT_TRUE(term.started());
    ASSERT_TRUE(Play(term, walkthroughs() / "chapter1-branch11.txt"));
    EXPECT_NE(term.output().find("Combined!"), std::string::npos) << "the photo's halves put together";
    EXPECT_NE(term.output().find("-- branch end --"), std::string::npos);
    term.Type("q");
    EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
