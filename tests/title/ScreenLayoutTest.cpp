// Every control a person could press lies on the game's screen: each scene as it loads, each chapter as
// the gameplay scene builds it, and each template placed under the canvas that hosts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/BranchChoice.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChapterTemplate.h"
#include "tests/support/EngineFixture.h"

namespace {

// Puts each parent's name in front, from the nearest up to the root, so Setting_Button inside HUD
// inside Canvas becomes Canvas/HUD/Setting_Button.
std::string pathOf(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::GameObject* p = object.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// The search begins at the parent, so an object that has a ScrollRect itself does not count as
// scrolled unless another one lies above it.
bool scrolls(const engine::GameObject& object) {
    for (const engine::GameObject* p = object.parent(); p; p = p->parent())
        if (p->GetComponent<engine::ScrollRect>()) return true;
    return false;
}

// The controls under `root`, shown or not, whose centre lies off the screen. A control in a scrolled
// list is left out: scrolling brings it in.
void offScreen(const engine::GameObject& root, std::vector<std::string>& found) {
    const bool control = root.GetComponent<engine::Selectable>() != nullptr;
    if (control && !scrolls(root)) {
        // Only the centre is tested: a control that hangs over the edge passes as long as its
        // middle is on the screen.
        const engine::Vector2 centre = engine::PointerGesture::CentreOf(root);
        if (!engine::Screen::Contains(centre)) {
            std::ostringstream line;
            line << pathOf(root) << " at (" << centre.x << ", " << centre.y << ")";
            found.push_back(line.str());
        }
    }
    // Goes on below controls and scrolled lists too, since a child can be a control of its own;
    // each one looks up its own parents again to see whether it scrolls.
    for (const engine::GameObject* child : root.children()) offScreen(*child, found);
}

std::vector<std::string> offScreenControls() {
    std::vector<std::string> found;
    for (const engine::GameObject* root : engine::Engine::current().rootObjects()) offScreen(*root, found);
    return found;
}

// Indents each line by two spaces for the failure message; no lines give an empty string.
std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "  " + line + "\n";
    return out;
}

// A file that cannot be opened reads as empty text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the screen, the language and the profile before a scene loads, so each layout is measured
// under the same conditions.
class ScreenLayoutTest : public support::EngineFixture {
protected:
    void SetUp() override {
        engine::Application::setPlatform(platform);
        UseGameScreen();
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = Language::en;
        // The language is set in the running value and in the stored options, so a scene gets
        // English whichever of the two it reads.
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        // With the trailer marked as played, the title waits for a tap and asks the server
        // nothing.
        Common_Valuable::player().trailerPlayed = 1;
    }
    void TearDown() override {
        // Drops the static chapter links that loading the gameplay scene may have set, before the
        // next test.
        ChapterPlayLinks::Reset();
        engine::Application::setPlatform(nullptr);
    }

    void load(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        stepFrames(1);
    }

    std::shared_ptr<engine::ScriptedApplicationPlatform> platform =
        std::make_shared<engine::ScriptedApplicationPlatform>();
};

TEST_F(ScreenLayoutTest, EverySceneKeepsItsControlsOnTheScreen) {
    // "Main" is not in this list because its content depends on the chosen branch; the next test
    // loads it once per branch.
    for (const char* scene : {"Boot", "Splash_Screen", "Title", "DevTools"}) {
        load(scene);
        const auto found = offScreenControls();
        EXPECT_TRUE(found.empty()) << scene << " has controls off the screen:\n" << listed(found);
    }
}

TEST_F(ScreenLayoutTest, EveryChapterKeepsItsControlsOnTheScreen) {
    for (int branch : {0, 11, 21}) {
        std::string error;
        // The branch has to be chosen before the load, because the scene builds its chapter while
        // it starts.
        ASSERT_TRUE(BranchChoice::Choose(branch, error)) << error;
        load("Main");
        const auto found = offScreenControls();
        EXPECT_TRUE(found.empty()) << "branch " << branch << " has controls off the screen:\n"
                                   << listed(found);
    }
    // The side story, built where the gameplay host builds it.
    GamePlay_Manager* host = GamePlay_Manager::Share();
    // This is the host of the last load, the one for branch 21; the side story is added to that
    // scene.
    ASSERT_NE(host, nullptr);
    // Falls back to the host's own object when the scene names no place for chapters.
    engine::GameObject* parent = host->ChapterLocation ? host->ChapterLocation.get() : host->gameObject();
    const ChapterTemplate::Built side = ChapterTemplate::BuildSideStory(1, parent);
    ASSERT_TRUE(side) << side.error;
    std::vector<std::string> found;
    // Searches the side story alone, as the rest of the scene was covered in the loop.
    offScreen(*side.group->gameObject(), found);
    EXPECT_TRUE(found.empty()) << "the side story has controls off the screen:\n" << listed(found);
}

// Each template under the canvas of the scene that places it (the gameplay scene's for the rest, as
// chapters place them there).
TEST_F(ScreenLayoutTest, EveryTemplateKeepsItsControlsOnTheScreen) {
    const std::filesystem::path root = engine::Application::resourceRoot();
    // Read once as plain text; the loop below searches it for each template's path.
    const std::string title = fileText(root / "scenes" / "Title.json");
    std::vector<std::string> templates;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "templates")) {
        const std::string name = entry.path().filename().string();
        // Controller files end in .json as well, so the extension alone does not keep them out;
        // the middle part of the name does.
        if (entry.path().extension() != ".json" || name.find(".controller.") != std::string::npos) continue;
        // Turns a file into the name the loader takes: templates/a/B.json under the root becomes
        // templates/a/B, with forward slashes on every platform.
        templates.push_back(
            std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
    }
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(templates.empty());
    std::string branchError;
    ASSERT_TRUE(BranchChoice::Choose(11, branchError)) << branchError;
    for (const std::string& path : templates) {
        // The quotes make the match whole: the path templates/a/B is not found inside
        // "templates/a/B2".
        const bool inTitle = title.find("\"" + path + "\"") != std::string::npos;
        // Loads the scene afresh for each template, so that a template placed earlier is not still
        // there when the next is measured.
        load(inTitle ? "Title" : "Main");
        const auto source = engine::Template::Load(path);
        ASSERT_NE(source, nullptr) << path;
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr) << path;
        engine::GameObject* placed = engine::Instantiate(*source, canvas);
        ASSERT_NE(placed, nullptr) << path;
        std::vector<std::string> found;
        offScreen(*placed, found);
        EXPECT_TRUE(found.empty()) << path << " has controls off the screen:\n" << listed(found);
    }
}

}  // namespace
