/*
 * Runs a step's request at most once: progress goes from NotStarted through Waiting to Ended, and
 * the factory is given up at the first start or at Dispose.
 */
#include "net/runner/RunnerStep.h"

#include "engine/Log.h"

RunnerStep::RunnerStep(std::string name, MakeRequest make) : name_(std::move(name)), make_(std::move(make)) {}

// The shared_ptr lives in the coroutine's frame, so the step outlasts the request it awaits even
// when its other owners let go. The step must already be owned by a shared_ptr.
engine::Routine RunnerStep::Run() { return run(shared_from_this()); }

void RunnerStep::Dispose() {
    progress_ = Progress::Ended;
    make_ = nullptr;
}

engine::Routine RunnerStep::run(std::shared_ptr<RunnerStep> self) {
    if (self->progress_ != Progress::NotStarted) {
        if (self->progress_ == Progress::Waiting)
            engine::Log::error("runner step " + self->name_ + ": restarting a running step is not supported");
        co_return;
    }
    self->progress_ = Progress::Waiting;
    auto make = std::move(self->make_);
    self->make_ = nullptr;
    if (make) {
        engine::Routine request = make();
        if (request) co_await request;
    }
    self->progress_ = Progress::Ended;
}
