/*
 * Prepares a game server's settings for one test and starts the server from them inside the test
 * process.
 */
#include "tests/support/InProcessServer.h"

namespace support {

server::Settings InProcessServerSettings(const std::filesystem::path& folder) {
    server::Settings settings;
    settings.resourceRoot = std::filesystem::path(GAME_SOURCE_DIR) / "resources";
    // With port 0 the system picks a free port, so servers running side by side don't collide.
    settings.port = 0;
    settings.noticePort = 0;
    settings.database = folder / "game.sqlite";
    return settings;
}

std::unique_ptr<server::GameServer> StartInProcessServer(const server::Settings& settings,
                                                         const server::Clock* clock) {
    auto server = std::make_unique<server::GameServer>(settings, clock);
    server->start();
    return server;
}

}  // namespace support
