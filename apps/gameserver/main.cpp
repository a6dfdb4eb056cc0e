#include <CLI/CLI.hpp>

#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"The game server"};
    CLI11_PARSE(app, argc, argv);
    engine::Log::setEcho(true);
    engine::Log::info("gameserver: nothing to serve yet");
    return 0;
}
