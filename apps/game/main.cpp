#include <CLI/CLI.hpp>

#include "engine/Application.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"The game client, headless"};
    std::string resources = "resources";
    app.add_option("--resources", resources, "Folder of the built-in resources");
    CLI11_PARSE(app, argc, argv);

    engine::Log::setEcho(true);
    engine::Application::setResourceRoot(resources);
    engine::Log::info("game: resources at " + resources);
    return 0;
}
