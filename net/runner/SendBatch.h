#pragma once

#include <functional>
#include <string_view>

#include "net/runner/ConnectionBatch.h"

class ConnectionManager;

// The common course of a scene host's request wrapper: three lists from `steps`, the retry action
// unless empty, then the runner (the quiet one when `quiet`) with `done`. Without a runner `done` gets false
// at once and the log says which host (`who`) could not send.
void SendRunnerBatch(std::string_view who, const std::function<StepList(ConnectionManager&)>& steps,
                     std::function<void()> retry, std::function<void(bool)> done, bool quiet = false);
