#pragma once

#include <filesystem>
#include <memory>

#include "server/Clock.h"
#include "server/GameServer.h"
#include "server/Settings.h"

namespace support {

// Settings of a game server for one test: the shipped resources, ephemeral ports for requests and
// notices, its database in `folder`. Tests adjust them before starting it.
server::Settings InProcessServerSettings(const std::filesystem::path& folder);

// A game server on `settings`, already listening; `clock`, when given, is its clock.
std::unique_ptr<server::GameServer> StartInProcessServer(const server::Settings& settings,
                                                         const server::Clock* clock = nullptr);

}  // namespace support
