#pragma once

// The request runner, the catalogue and the account snapshot on one object of a fresh headless
// engine, with dialogs that record what the player would see. Shared by the net tests and the
// scenario tests (header only, so each program builds it itself).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/RunnerDialogs.h"
#include "tests/support/EngineHarness.h"

namespace runnertest {

struct DialogLog {
    int loadingShown = 0;
    int loadingClosed = 0;
    bool loadingOpen = false;
    std::vector<std::string> messages;        // OK boxes, in order
    std::vector<RunnerDialogs::Action> onOk;  // their OK actions
};

class RecordingDialogs final : public RunnerDialogs {
public:
    explicit RecordingDialogs(std::shared_ptr<DialogLog> log) : log_(std::move(log)) {}
    void ShowLoading(std::string_view) override {
        ++log_->loadingShown;
        log_->loadingOpen = true;
    }
    void CloseLoading() override {
        ++log_->loadingClosed;
        log_->loadingOpen = false;
    }
    bool ShowOK(std::string_view text, Action onOk) override {
        log_->messages.emplace_back(text);
        log_->onOk.push_back(std::move(onOk));
        return true;
    }

private:
    std::shared_ptr<DialogLog> log_;
};

class RunnerFixture : public ::testing::Test {
protected:
    ~RunnerFixture() override { AltDebug::Debug::Enable = false; }

    // Installs the server link settings and builds the runner's object; `record` puts the
    // recording dialogs in place of the scene's boxes.
    void startClient(int port, int noticePort, bool record = true) {
        ServerLinkSettings link;
        link.host = "127.0.0.1";
        link.basePort = port;
        link.noticePort = noticePort;
        link.timeoutMs = 2000;
        link.storeHost = "store.example";
        ServerLinkSettings::Use(link);
        // The transport's lines, which the tests read, go to the switchable log.
        AltDebug::Debug::Enable = true;
        Common_Valuable::EnsureStaticInit();
        auto* object = engine::GameObject::Create("Net");
        runner = object->AddComponent<ConnectionManager>();
        api = object->AddComponent<API_Vantor2>();
        account = object->AddComponent<PlayerData>();
        if (record) runner->SetDialogs(std::make_unique<RecordingDialogs>(dialogs));
    }

    // Steps frames until `done` holds; real I/O is waited for with a short pause between frames,
    // bounded by `limit` of real time.
    bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            harness.stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs a batch to its end (the runner idle again); the completion's argument, if it was called.
    std::optional<bool> run(const std::function<StepList()>& makeList, bool quiet = false) {
        std::optional<bool> outcome;
        auto done = [&outcome](bool ok) { outcome = ok; };
        if (quiet)
            runner->SetConnectionMethod_ForNONInternet(ConnectionBatch::Of(makeList), done);
        else
            runner->SetConnectionMethod(ConnectionBatch::Of(makeList), done);
        EXPECT_TRUE(waitFor([this] { return !runner->busy(); }));
        return outcome;
    }

    void pressLastOK() {
        ASSERT_FALSE(dialogs->onOk.empty());
        if (auto action = dialogs->onOk.back()) action();
    }

    support::EngineHarness harness;
    std::shared_ptr<DialogLog> dialogs = std::make_shared<DialogLog>();
    ConnectionManager* runner = nullptr;
    API_Vantor2* api = nullptr;
    PlayerData* account = nullptr;
};

}  // namespace runnertest
