/*
 * Ties coroutine frames to their scheduler, which holds their exceptions by promise address and
 * polls their wait conditions by slot, so both must be set before a frame first runs.
 */
#include "engine/Routine.h"

#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    scheduler->holdError(this, std::current_exception());
    // Set after the error is held, as error() and the destructor trust this flag.
    failed = true;
}

std::exception_ptr Routine::promise_type::storedError() const { return scheduler->heldError(this); }

void Routine::promise_type::forgetError() noexcept { scheduler->dropError(this); }

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    promise.scheduler->suspendOn(promise.slot, h, std::move(predicate));
}

void WaitWhile::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    // Polling resumes on true, hence the negation.
    promise.scheduler->suspendOn(promise.slot, h, [p = std::move(predicate)] { return !p(); });
}

void Coroutine::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    // Sharing the state keeps `done` readable after finish() has recycled the awaited task.
    promise.scheduler->suspendOn(promise.slot, h, [s = state_] { return s->done; });
}

void AsyncOperation::await_suspend(Routine::Handle h) const {
    auto& promise = h.promise();
    promise.scheduler->suspendOn(promise.slot, h, [s = state_] { return s->done; });
}

}  // namespace engine
