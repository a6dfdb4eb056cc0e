#include "engine/Routine.h"

#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"

namespace engine {

namespace {
detail::RoutineTask& taskOf(Routine::Handle h) {
    return *h.promise().task;
}
// A negative or NaN wait counts as none (the routine still yields until a later frame).
double waitLength(float seconds) {
    return seconds > 0 ? seconds : 0.0;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::ScaledTime, waitLength(seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::RealTime, waitLength(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::NextFrame, 0);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::EndOfFrame, 0);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& t = taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::FixedStep, 0);
}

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
