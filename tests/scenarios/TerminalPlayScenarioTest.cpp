// A person plays the game program in a terminal: the screen printed as text, taps typed as numbers.
// The prologue here has a question and a keypad of its own before its branch end.

#include "tests/support/Regex.h"  // first: before anything else brings in <regex>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameProgramFixture.h"
#include "tests/support/OwnPrologue.h"
#include "tests/support/TerminalSession.h"

namespace {

std::string Shipped(const std::string& path) {
    std::ifstream in(support::EngineHarness::sourceDir() / "resources" / path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The shipped prologue, with a timed question (a free and a priced answer) after the photos and then
// a keypad by the lift whose code opens the way on to the flip-book and the branch end.
std::map<std::string, std::string> PrologueWithQuestionAndKeypad() {
    const std::string chapter = "Prefab/Chapter/story01/Chapter00.json";
    nlohmann::json prologue = nlohmann::json::parse(Shipped(chapter));
    auto child = [](nlohmann::json& node, const std::string& name) -> nlohmann::json& {
        for (auto& c : node["children"])
            if (c["name"] == name) return c;
        throw std::runtime_error("no child " + name);
    };
    prologue["components"][1]["organPanels"].push_back({{"ref", "Panels/OrganPanel_Keypad"}});
    child(prologue, "Panels")["children"].push_back(
        {{"template", "templates/puzzles/PasswordKeyOragnPanel"}, {"name", "OrganPanel_Keypad"}});
    nlohmann::json& scene = child(prologue, "Scene1");
    scene["components"][1]["sceneObjects"].push_back({{"ref", "Scene1/Viewport/Content/0_1_02 keypad"}});
    child(child(scene, "Viewport"), "Content")["children"].push_back(nlohmann::json::parse(R"({
        "name": "0_1_02 keypad", "active": false,
        "components": [
          {"type": "RectTransform", "sizeDelta": [160, 160], "anchoredPosition": [-300, -200]},
          {"type": "Image"}, {"type": "Button"},
          {"type": "GamePlaySceneOrgan", "sceneItemID": "0_1_02",
           "onClickButton": {"ref": "Scene1/Viewport/Content/0_1_02 keypad#Button"},
           "TheOrganPanel": {"ref": "Panels/OrganPanel_Keypad"}, "key": "0417", "Process_Chat_part": 6}]})"));

    const std::string chat = "TextAsset/en/story01/Chapter00.xml";
    std::string lines = Replaced(Shipped(chat), R"(ATID="8;23;24")", R"(ATID="40")");
    lines = Replaced(lines, "</Chapter>", R"(  <Part part_ID="4" chat_type="2">
    <Question chat_ID="1" CharacterID="3" Characteremotion="1" Question="">Someone is on the stairs. What do you do?</Question>
    <Answer Choose="1" ChosenChatPart="7">Wait for the lift</Answer>
    <Answer Choose="2" ChosenChatPart="5" DiamondAmount="5">Call out to them</Answer>
    <Timer Timer="90" AfterTimePart="5"/>
  </Part>
  <Part part_ID="5" chat_type="1">
    <Line chat_ID="1" ACID="3" ATID="41">A keypad glows beside the lift.</Line>
  </Part>
  <Part part_ID="6" chat_type="1">
    <Line chat_ID="1" ACID="3" ATID="8;23;24">The lift doors open.</Line>
  </Part>
  <Part part_ID="7" chat_type="1">
    <Line chat_ID="1" ACID="3" ATID="42">You wait. The footsteps stop.</Line>
  </Part>
</Chapter>)");
    const std::string triggers = "TextAsset/SceneHandler/story01/Chapter00.xml";
    const std::string kinds =
        Replaced(Shipped(triggers), "</Chapter>", R"(  <Trigger trigger_id="40" trigger_type="1">4</Trigger>
  <Trigger trigger_id="41" trigger_type="2">0_1_02_0</Trigger>
  <Trigger trigger_id="42" trigger_type="1">5</Trigger>
</Chapter>)");
    return {{chapter, prologue.dump(1)}, {chat, lines}, {triggers, kinds}};
}

// The number the screen gives the reachable object whose label holds `label` (whole: equal to it).
std::optional<int> NumberOf(const std::string& screen, const std::string& label, bool whole = false) {
    static const std::regex row(R"(^\s+(\d+)\) (.*)$)");
    std::istringstream lines(screen);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line))
        if (std::regex_match(line, match, row) &&
            (whole ? match[2].str() == label : match[2].str().find(label) != std::string::npos))
            return std::stoi(match[1].str());
    return std::nullopt;
}

class TerminalPlayScenarioTest : public scenario::GameProgramFixture {
protected:
    std::unique_ptr<scenario::TerminalSession> Launch() {
        std::vector<std::string> argv = {GAME_APP_PATH,
                                         "--resources",
                                         resources_.string(),
                                         "--data",
                                         (folder_ / "data").string(),
                                         "--server",
                                         "127.0.0.1:" + std::to_string(server_->port()),
                                         "--outside",
                                         "127.0.0.1:" + std::to_string(outside_->port()),
                                         "--language",
                                         "en",
                                         "--play"};
        auto session = std::make_unique<scenario::TerminalSession>(argv, 160);
        mark_ = 0;
        return session;
    }

    // Plays on until a screen printed after the last typed line satisfies `done` (kept in `seen_`),
    // tapping on the way whichever of `onTheWay` a screen offers first (a line to read on, a
    // cut-scene to tap). With no new screen for a while the last one is looked at again.
    bool PlayOn(scenario::TerminalSession& term, const std::function<bool(const std::string&)>& done,
                const std::vector<std::string>& onTheWay, const std::string& what, double seconds = 100) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            term.WaitFor([](const std::string& after) { return scenario::LastScreen(after).has_value(); },
                         mark_, 5);
            const std::string screen =
                scenario::LastScreen(term.output().substr(std::min(mark_, term.output().size())))
                    .value_or(scenario::LastScreen(term.output()).value_or(""));
            mark_ = term.output().size();
            if (done(screen)) {
                seen_ = screen;
                return true;
            }
            for (const std::string& label : onTheWay)
                if (const auto number = NumberOf(screen, label)) {
                    term.Type(std::to_string(*number));
                    break;
                }
        }
        ADD_FAILURE() << "no screen showed " << what << "; last printed:\n"
                      << term.output().substr(term.output().size() > 4000 ? term.output().size() - 4000 : 0);
        return false;
    }

    bool TapWhenOffered(scenario::TerminalSession& term, const std::string& label,
                        const std::vector<std::string>& onTheWay, bool whole = false) {
        if (!PlayOn(
                term, [&](const std::string& screen) { return NumberOf(screen, label, whole).has_value(); },
                onTheWay, label))
            return false;
        term.Type(std::to_string(*NumberOf(seen_, label, whole)));
        mark_ = term.output().size();
        return true;
    }

    // Types `line` and waits for what it prints to hold `expected`.
    bool TypeAndSee(scenario::TerminalSession& term, const std::string& line, const std::string& expected) {
        mark_ = term.output().size();
        term.Type(line);
        const bool seen = term.WaitFor(
            [&](const std::string& after) { return after.find(expected) != std::string::npos; }, mark_);
        mark_ = term.output().size();
        EXPECT_TRUE(seen) << "typed '" << line << "', waited for '" << expected << "'; printed:\n"
                          << term.output().substr(term.output().size() > 3000 ? term.output().size() - 3000
                                                                              : 0);
        return seen;
    }

    void SetUp() override {
        GameProgramFixture::SetUp();
        resources_ = MirrorResources(folder_, PrologueWithQuestionAndKeypad());
    }

    std::filesystem::path resources_;
    std::size_t mark_ = 0;
    std::string seen_;
};

TEST_F(TerminalPlayScenarioTest, GuestPlaysThePrologueByTypedTapsAndASecondLaunchGoesOnFromTheSave) {
    const std::vector<std::string> readOn = {"chat"};
    {
        auto term = Launch();
        ASSERT_TRUE(term->started());
        // The prologue's lines, in English, then its box kicked open by taps.
        ASSERT_TRUE(TapWhenOffered(*term, "Box", readOn));
        EXPECT_NE(term->output().find("It has rained all night."), std::string::npos);
        ASSERT_TRUE(PlayOn(
            *term,
            [](const std::string& screen) { return NumberOf(screen, "Wait for the lift").has_value(); },
            {"kick", "chat"}, "the question"));
        // The question as the person saw it: its text, both answers with the price, the time left.
        EXPECT_NE(seen_.find("Someone is on the stairs. What do you do?"), std::string::npos) << seen_;
        EXPECT_TRUE(std::regex_search(seen_, std::regex(R"(\d+\) Call out to them · \D*5)"))) << seen_;
        EXPECT_TRUE(std::regex_search(seen_, std::regex(R"([Bb]ar \[[#-]{10}\])"))) << seen_;
        // A tap within the panel's first moment does not count: tapped again until it is gone.
        ASSERT_TRUE(PlayOn(
            *term, [](const std::string& screen) { return !NumberOf(screen, "Wait for the lift"); },
            {"Wait for the lift"}, "the answer taken", 60));
        // The keypad opens; the back key over it asks whether to go back to the title: no.
        ASSERT_TRUE(TapWhenOffered(*term, "keypad", readOn));
        EXPECT_NE(term->output().find("You wait. The footsteps stop."), std::string::npos)
            << "the answer's own line";
        const auto offersKeys = [](const std::string& screen) {
            return NumberOf(screen, "4", true).has_value();
        };
        ASSERT_TRUE(PlayOn(*term, offersKeys, {}, "the keypad's keys"));
        term->Type("b");
        ASSERT_TRUE(TapWhenOffered(*term, "Cancel", {}));
        EXPECT_NE(seen_.find("Return to the title?"), std::string::npos) << seen_;
        EXPECT_FALSE(NumberOf(seen_, "4", true)) << "the box covers the keypad";
        ASSERT_TRUE(PlayOn(*term, offersKeys, {}, "the keypad again"));
        // Bad input gets a short message and the game goes on.
        TypeAndSee(*term, "99", "99 is not on the screen");
        TypeAndSee(*term, "", "nothing typed");
        TypeAndSee(*term, "dance", "type a number to tap it");
        TypeAndSee(*term, "q", "stopped: q typed");
        EXPECT_EQ(term->WaitExit(), 0);
    }
    {
        auto term = Launch();
        ASSERT_TRUE(term->started());
        // The title's tap goes on at the keypad, without the lines read before; its code opens the way on.
        ASSERT_TRUE(PlayOn(
            *term, [](const std::string& screen) { return NumberOf(screen, "4", true).has_value(); },
            {"login", "keypad"}, "the keypad"));
        EXPECT_EQ(term->output().find("It has rained all night."), std::string::npos);
        for (const std::string key : {"0", "4", "1", "7", "OK"})
            ASSERT_TRUE(TapWhenOffered(*term, key, {}, true));
        EXPECT_NE(seen_.find("display: 0417"), std::string::npos) << seen_;
        ASSERT_TRUE(PlayOn(
            *term,
            [](const std::string& screen) {
                return screen.find("The lift doors open.") != std::string::npos;
            },
            {}, "the line after the keypad"));
        // On through the flip-book to the branch end, which makes the account and goes to the title.
        ASSERT_TRUE(PlayOn(
            *term, [](const std::string& screen) { return screen.starts_with("== Title =="); }, readOn,
            "the title"));
        TypeAndSee(*term, "q", "stopped: q typed");
        EXPECT_EQ(term->WaitExit(), 0);
    }
}

}  // namespace
