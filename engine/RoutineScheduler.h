#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, FixedStep, ScaledTime, RealTime, Predicate };

// What a started routine's resumes and waits seldom touch: kept apart, so the tasks a frame's
// resumes read lie one cache line each, back to back.
struct RoutineTaskCold {
    std::int64_t queuedFixedStep = 0;
    double wakeAt = 0;  // ScaledTime / RealTime
    Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    std::shared_ptr<Coroutine::State> state;
    std::function<bool()> predicate;
};

// One started routine: its outermost frame, the innermost frame to resume, and what it waits for.
// Tasks are pooled by the scheduler and reused once their routine ends. What a resume and the next
// wait touch is here, in one cache line; the rest is in `cold`.
struct alignas(64) RoutineTask {
    std::coroutine_handle<> leaf;
    // Names the wait in progress: queue entries with another ticket are stale. 0 while not waiting.
    std::uint64_t ticket = 0;
    std::int64_t queuedFrame = 0;  // waits resume on a later frame than the one they began in
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    RoutineTaskCold* cold = nullptr;
    WaitKind wait = WaitKind::None;
    bool inUse = false;
    bool running = false;
    bool stopRequested = false;
};
static_assert(sizeof(RoutineTask) == 64);

// One entry of a wait queue; stale once the task's ticket moved on. The frame to resume rides
// along, so a drain can fetch it ahead without first reading the task.
struct Waiting {
    RoutineTask* task;
    std::uint64_t ticket;
    std::coroutine_handle<> leaf;
    bool current() const { return task->ticket == ticket; }
};

// Timed waits in order of wake time, equal times in the order they began. Waits that begin one
// after another with the same wake time (routines resumed together waiting alike) share one batch,
// so the heap holds batches rather than every wait.
class TimedWaits {
public:
    void push(double wakeAt, Waiting w);
    // Moves the earliest batch due by `until` into `out` (cleared first); false when none is due.
    bool popDue(double until, std::vector<Waiting>& out);
    // The next push starts a batch of its own.
    void close() { open_ = kNone; }

private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    struct Batch {
        double wakeAt;
        std::uint64_t first;  // ticket of its first wait: orders batches of equal wake time
        std::uint32_t index;
        bool operator>(const Batch& o) const { return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : first > o.first; }
    };
    std::priority_queue<Batch, std::vector<Batch>, std::greater<>> heap_;
    std::vector<std::vector<Waiting>> batches_;
    std::vector<std::uint32_t> free_;
    std::uint32_t open_ = kNone;  // the batch the newest wait went to
    double openWakeAt_ = 0;
};

}  // namespace detail

// Runs the engine's routines: each waits in the queue of its kind, so a suspended routine costs
// nothing per frame unless it polls a predicate.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine start(Behaviour& owner, Routine routine);
    void stop(const Coroutine& c);
    void stopAllOf(const Behaviour& owner);

    // Frame phases, called by the engine.
    void afterUpdate();     // next-frame, timed and predicate waits
    void afterFixedStep();  // fixed-step waits
    void endOfFrame();      // end-of-frame waits

    std::size_t count() const { return live_; }
    // True while some routine's step is executing (its frame is on the stack).
    bool running() const { return runningDepth_ > 0; }
    std::size_t countOf(const Behaviour& owner) const;

    // Called by the awaitables from inside a running routine.
    // Inline: the awaitables pass their kind as a constant, so each keeps only its own branch.
    void suspend(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitKind kind,
                 double seconds) {
        const Waiting w = enqueue(task, leaf, kind);
        switch (kind) {
            case detail::WaitKind::NextFrame:
                nextFrame_.push_back(w);
                break;
            case detail::WaitKind::EndOfFrame:
                endOfFrame_.push_back(w);
                break;
            case detail::WaitKind::FixedStep:
                task.cold->queuedFixedStep = clock_.fixedStepCount;
                fixedStep_.push_back(w);
                break;
            case detail::WaitKind::ScaledTime:
                task.cold->wakeAt = clock_.time + seconds;
                scaled_.push(task.cold->wakeAt, w);
                break;
            case detail::WaitKind::RealTime:
                task.cold->wakeAt = clock_.realtime + seconds;
                real_.push(task.cold->wakeAt, w);
                break;
            case detail::WaitKind::Predicate:
            case detail::WaitKind::None:
                task.ticket = 0;
                break;
        }
    }
    void suspendOn(detail::RoutineTask& task, std::coroutine_handle<> leaf, std::function<bool()> predicate);

private:
    using Waiting = detail::Waiting;
    using TimedQueue = detail::TimedWaits;

    void resume(detail::RoutineTask& task);
    [[gnu::noinline]] void ended(detail::RoutineTask& task);
    void stopTask(detail::RoutineTask& task);
    void finish(detail::RoutineTask& task);
    Waiting enqueue(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitKind kind) {
        task.leaf = leaf;
        task.wait = kind;
        task.ticket = nextTicket_++;
        task.queuedFrame = clock_.frameCount;
        return {&task, task.ticket, leaf};
    }
    void drainList(std::vector<Waiting>& list, detail::WaitKind kind);
    static void prefetchAhead(const std::vector<Waiting>& list, std::size_t i);
    void drainTimed(TimedQueue& queue, double now);
    void pollPredicates();

    const FrameClock& clock_;
    static constexpr std::size_t kChunk = 256;
    std::vector<std::unique_ptr<detail::RoutineTask[]>> pool_;  // chunks of kChunk, addresses stable
    std::vector<std::unique_ptr<detail::RoutineTaskCold[]>> coldPool_;  // beside them, index for index
    std::vector<detail::RoutineTask*> free_;
    std::size_t live_ = 0;
    std::unordered_map<const Behaviour*, std::vector<detail::RoutineTask*>> byOwner_;
    std::vector<Waiting> nextFrame_, endOfFrame_, fixedStep_, predicates_;
    // Storage the drains reuse from frame to frame.
    std::vector<Waiting> draining_, keep_;
    std::vector<Waiting> batch_, later_;
    TimedQueue scaled_, real_;
    std::uint64_t nextTicket_ = 1;
    int runningDepth_ = 0;
};

// ---- the awaitables' suspends (declared in Routine.h)

namespace detail {
inline RoutineTask& taskOf(Routine::Handle h) {
    return *h.promise().task;
}
// A negative or NaN wait counts as none (the routine still yields until a later frame).
inline double waitLength(float seconds) {
    return seconds > 0 ? seconds : 0.0;
}
}  // namespace detail

inline void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& t = detail::taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::ScaledTime, detail::waitLength(seconds));
}

inline void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& t = detail::taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::RealTime, detail::waitLength(seconds));
}

inline void NextFrame::await_suspend(Routine::Handle h) const {
    auto& t = detail::taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::NextFrame, 0);
}

inline void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    auto& t = detail::taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::EndOfFrame, 0);
}

inline void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& t = detail::taskOf(h);
    t.scheduler->suspend(t, h, detail::WaitKind::FixedStep, 0);
}

}  // namespace engine
