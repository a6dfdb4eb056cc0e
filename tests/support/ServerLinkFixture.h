#pragma once

// The client's request runner against the real game server, in-process on ephemeral loopback ports
// with a database in a temporary folder.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/BranchChoice.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LoadingMessageBox.h"
#include "foundation/MessageBox.h"
#include "gameplay/GamePlay_Manager.h"
#include "server/Asio.h"
#include "server/Clock.h"
#include "server/GameServer.h"
#include "tests/support/InProcessServer.h"
#include "tests/support/RunnerFixture.h"
#include "tests/support/TempFolder.h"

namespace scenario {

class ServerLinkFixture : public runnertest::RunnerFixture {
protected:
    // `sceneBoxes`: the shipped message and loading boxes in the scene, not the recording dialogs.
    void start(bool sceneBoxes = false) {
        auto settings = support::InProcessServerSettings(folder_);
        settings.requestTimeout = std::chrono::milliseconds(2000);
        if (editRules) {
            std::ifstream shipped(settings.resolve(settings.rules));
            auto rules = nlohmann::json::parse(shipped);
            editRules(rules);
            settings.rules = folder_ / "rules.json";
            std::ofstream(settings.rules) << rules.dump();
        }
        if (adjustServer) adjustServer(settings);
        server_ = support::StartInProcessServer(settings, &clock_);
        // Game time 12:00, away from the daily maintenance window.
        standAt(4, 0);
        if (sceneBoxes) buildBoxes();
        startClient(server_->port(), server_->noticePort(), !sceneBoxes);
    }

    void TearDown() override { server_.reset(); }

    // Stands the client's wall clock at hh:mm UTC of the server's day.
    static void standAt(int utcHour, int minute) {
        const auto day = std::chrono::sys_days{std::chrono::year{2027} / 1 / 15};
        engine::Time::setUtcNow(day + std::chrono::hours(utcHour) + std::chrono::minutes(minute));
    }

    void buildBoxes() {
        engine::Screen::setResolution(1080, 1920);
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->UseRectTransform();
        canvas->AddComponent<engine::Canvas>();
        for (const char* name : {"MessageBox", "LoadingMessageBox"}) {
            auto source = engine::Template::Load(std::string("templates/ui/") + name);
            ASSERT_TRUE(source) << name;
            engine::Instantiate(*source, canvas);
        }
        harness.stepFrames(1);
        messageBox = MessageBox::Share();
        loadingBox = LoadingMessageBox::Share();
        ASSERT_NE(messageBox, nullptr);
        ASSERT_NE(loadingBox, nullptr);
    }

    // How many requests of `number` the client sent.
    static std::size_t sent(int number) {
        std::size_t count = 0;
        const std::string mark = "$" + std::to_string(number) + "$";
        for (const auto& line : support::EngineHarness::logLines(engine::LogLevel::Warning))
            if (line.find("  -> ") != std::string::npos && line.find(mark) != std::string::npos) ++count;
        return count;
    }

    // The request numbers the client sent, in order, from the log's `from`th request line on.
    static std::vector<int> sentFrom(std::size_t from) {
        std::vector<int> numbers;
        for (const auto& line : support::EngineHarness::logLines(engine::LogLevel::Warning)) {
            const auto arrow = line.find("  -> ");
            if (arrow == std::string::npos) continue;
            const auto first = line.find('$', arrow);
            const auto second = line.find('$', first + 1);
            numbers.push_back(std::stoi(line.substr(first + 1, second - first - 1)));
        }
        return {numbers.begin() + static_cast<std::ptrdiff_t>(std::min(from, numbers.size())), numbers.end()};
    }
    static std::size_t sentCount() { return sentFrom(0).size(); }

    // A loopback port that nothing listens on.
    static int closedPort() {
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
        return acceptor.local_endpoint().port();
    }

    StepList login() {
        return {runner->_ConnectServer_Login_NewVersion("TestPhone"),
                runner->_ConnectServer_GetGoldFreeKeyUsageRecord()};
    }

    // What the title asks before the gameplay scene: story 1's record, its chapters and the prices.
    StepList storyRecord() {
        return {runner->_ConnectServer_CheckPlayerStoryState(1),
                runner->_ConnectServer_GetStoryChapterState(1), runner->_ConnectServer_GetPlayerState(1, 1)};
    }

    // The phone the scenarios play on: English, full HD, the debug log on.
    static void playInEnglish() {
        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        AltDebug::Debug::Enable = true;
    }

    // `branch` chosen and the gameplay scene one frame in; its host (null after a failure).
    GamePlay_Manager* enterBranch(int branch) {
        std::string error;
        EXPECT_TRUE(BranchChoice::Choose(branch, error)) << error;
        EXPECT_TRUE(engine::SceneManager::LoadScene("Main"));
        harness.stepFrames(1);
        GamePlay_Manager* host = GamePlay_Manager::Share();
        EXPECT_NE(host, nullptr);
        return host;
    }

    // The first column of the first row of a query on the server's database; -1 with no row.
    std::int64_t scalar(const std::string& sql) {
        auto lease = server_->database().acquire();
        auto query = lease->prepare(sql);
        return query.step() ? query.integer(0) : -1;
    }

    // Set before start: changes the shipped rules the server is started with.
    std::function<void(nlohmann::json&)> editRules;
    // Changes the server's settings before it starts.
    std::function<void(server::Settings&)> adjustServer;
    support::TempFolder folder_{"scenario"};
    server::ManualClock clock_{1'800'000'000};  // 2027-01-15 08:00 UTC
    std::unique_ptr<server::GameServer> server_;
    MessageBox* messageBox = nullptr;
    LoadingMessageBox* loadingBox = nullptr;
};

}  // namespace scenario
