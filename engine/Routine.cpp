#include "engine/Routine.h"

#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"

namespace engine {

using detail::taskOf;

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& t = taskOf(h);
    t.scheduler->suspendOn(t, h, std::move(predicate));
}

void WaitWhile::await_suspend(Routine::Handle h) {
    auto& t = taskOf(h);
    t.scheduler->suspendOn(t, h, [p = std::move(predicate)] { return !p(); });
}

void Coroutine::await_suspend(Routine::Handle h) {
    auto& t = taskOf(h);
    t.scheduler->suspendOn(t, h, [s = state_] { return s->done; });
}

void AsyncOperation::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspendOn(t, h, [s = state_] { return s->done; });
}

}  // namespace engine
