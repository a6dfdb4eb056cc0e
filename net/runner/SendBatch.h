#pragma once

#include <functional>
#include <string_view>

#include "net/runner/ConnectionBatch.h"

class ConnectionManager;
namespace engine {
class Object;
}

// The common course of a scene host's request wrapper: three lists from `steps`, the retry action
// unless empty, then the runner (the quiet one when `quiet`) with `done`. Without a runner `done` gets false
// at once and the log says which host (`who`) could not send.
void SendRunnerBatch(std::string_view who, const std::function<StepList(ConnectionManager&)>& steps,
                     std::function<void()> retry, std::function<void(bool)> done, bool quiet = false);

// The same, whose retry sends it again with the same steps, `done` and quietness while `host` lives:
// a wrapper reads as its steps and its reply. The steps are made anew at each send, so they read the
// state of that moment.
void SendResendingBatch(std::string_view who, const engine::Object& host,
                        std::function<StepList(ConnectionManager&)> steps, std::function<void(bool)> done,
                        bool quiet = false);
