#pragma once

// The game program itself, as the README runs it, against a real game server on an ephemeral
// loopback port with a database in a temporary folder, and the outside-services stand-in beside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/GameServer.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/InProcessServer.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/TempFolder.h"

namespace scenario {

class GameProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = support::InProcessServerSettings(folder_);
        if (adjustServer) adjustServer(settings_);
        server_ = support::StartInProcessServer(settings_);
        outside_ = std::make_unique<support::OutsideStandIn>();
    }
    void TearDown() override {
        outside_.reset();
        server_.reset();
    }

    static std::filesystem::path resources() { return std::filesystem::path(GAME_SOURCE_DIR) / "resources"; }

    // Runs the game program to its end; its transcript and standard error.
    std::string play(const std::string& more = "", int branch = 11) {
        const std::string command =
            "'" + std::string(GAME_APP_PATH) + "' --resources '" + resources().string() + "' --data '" +
            (folder_ / "data").string() + "' --direct --branch " + std::to_string(branch) +
            " --server 127.0.0.1:" + std::to_string(server_->port()) +
            " --outside 127.0.0.1:" + std::to_string(outside_->port()) + " " + more + " 2>&1";
        return CommandOutput(command, status_);
    }

    static std::string accountOf(const std::string& transcript) {
        constexpr std::string_view kMark = "[account] player ";
        const auto at = transcript.find(kMark);
        if (at == std::string::npos) return {};
        const auto from = at + kMark.size();
        return transcript.substr(from, transcript.find_first_not_of("0123456789", from) - from);
    }

    // Set in a constructor: changes the server's settings before it starts.
    std::function<void(server::Settings&)> adjustServer;
    server::Settings settings_;
    support::TempFolder folder_{"online-play"};
    std::unique_ptr<server::GameServer> server_;
    std::unique_ptr<support::OutsideStandIn> outside_;
    int status_ = -1;
};

}  // namespace scenario
