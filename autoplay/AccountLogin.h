#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Object.h"

struct API_Result;
class API_Vantor2;
class ConnectionManager;
class RunnerStep;

// What the title does with the game server before a branch is played, for the tools that play
// without it (BranchChoice first): puts the request runner, the catalogue and the account snapshot
// in place for the whole run, logs in (a new device the first time, the profile's id and device
// secret afterwards) and fetches the player's state for the chosen branch: request 3002 when the
// saved game of that branch is resumed, else 3001 with the story record (900). While it lives,
// every request and its outcome goes to the transcript (number, success or error; never a secret).
class AccountLogin {
public:
    // `stepFrame` advances the game by one frame; the run waits for the server frame by frame.
    AccountLogin(std::function<void()> stepFrame, std::ostream& transcript);
    ~AccountLogin();
    AccountLogin(const AccountLogin&) = delete;
    AccountLogin& operator=(const AccountLogin&) = delete;

    // True once logged in with the player's state fetched; false, with the reason in the
    // transcript, when the server could not be reached or refused, within `limit` of real time.
    bool Run(std::chrono::seconds limit = std::chrono::seconds(90));

    // A request is on its way: the caller may pause its frame loop a moment for the reply.
    static bool WaitingForServer();
    // "success", "error N" for a failure reply, "failed (why)" when no usable reply came.
    static std::string OutcomeText(const API_Result& result);

    // Asked at each frame of the login; true gives it up (the process was told to stop).
    std::function<bool()> stopRequested;

private:
    // Runs one batch to its end; its outcome, or false when it ended with a message or timed out.
    bool RunBatch(const std::function<std::vector<std::shared_ptr<RunnerStep>>()>& makeList,
                  std::chrono::steady_clock::time_point deadline);

    std::function<void()> stepFrame_;
    std::ostream& transcript_;
    engine::Ref<ConnectionManager> runner_;
    engine::Ref<API_Vantor2> api_;
};
