// The game client, headless: boots the engine on a scene file and runs it for a while.
#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <string>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace {

void printTree(const engine::GameObject& go, int depth) {
    std::cout << std::string(static_cast<std::size_t>(depth) * 2, ' ') << go.name;
    if (!go.activeSelf()) std::cout << " (inactive)";
    std::cout << "  [";
    bool first = true;
    for (const auto& c : go.components()) {
        const std::string_view type = engine::ComponentRegistry::nameOf(*c);
        std::cout << (first ? "" : ", ") << (type.empty() ? std::string_view("?") : type);
        first = false;
    }
    std::cout << "]\n";
    for (const engine::GameObject* child : go.children()) printTree(*child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The game client, headless"};
    std::string resources = "resources";
    std::string scene = "Boot";
    double seconds = 3.0;
    int fps = 60;
    app.add_option("--resources", resources, "Folder of the built-in resources")
        ->check(CLI::ExistingDirectory);
    app.add_option("--scene", scene, "Scene to load (a file under <resources>/scenes)");
    app.add_option("--seconds", seconds, "How long to run, in game seconds")->check(CLI::NonNegativeNumber);
    app.add_option("--fps", fps, "Frames per second")->check(CLI::Range(1, 1000));
    CLI11_PARSE(app, argc, argv);

    engine::Log::setEcho(true);
    engine::Application::setResourceRoot(resources);
    engine::Log::info("game: resources at " + resources);

    engine::Engine engine;
    if (!engine::SceneManager::LoadScene(scene)) return 1;

    std::cout << "scene " << engine::SceneManager::GetActiveSceneName() << ": " << engine.roots().size()
              << " root objects\n";
    for (const engine::GameObject* root : engine.rootObjects()) printTree(*root, 1);

    const auto frames = static_cast<long>(std::llround(seconds * fps));
    const float dt = 1.0f / static_cast<float>(fps);
    for (long i = 0; i < frames; ++i) engine.step(dt);
    std::cout << "ran " << engine::Time::frameCount() << " frames, " << engine::Time::time()
              << " s of game time, " << engine.behaviourCount() << " behaviours\n";
    return 0;
}
