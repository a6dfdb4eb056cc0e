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

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    FixedStep,
    ScaledTime,
    RealTime,
    Predicate
};

// What a resume and the next wait touch of a started routine: a few bytes, in an array by slot, so
// a frame's resumes read it in order and never the task itself.
struct RoutineHot {
    // Names the wait in progress: queue entries with another ticket are stale. Never reset, so a
    // reused slot's stale entries stay stale.
    std::uint32_t ticket = 0;
    WaitKind wait = WaitKind::None;  // None while not waiting
    bool running = false;
    bool stopRequested = false;
};
static_assert(sizeof(RoutineHot) == 8);

// One started routine: its outermost frame and what its rarer waits need. Tasks are pooled by the
// scheduler and reused once their routine ends.
struct RoutineTask {
    std::uint32_t slot = 0;        // its index in the pool and in the hot array
    std::int64_t queuedFrame = 0;  // timed and predicate waits resume on a later frame than they began
    std::int64_t queuedFixedStep = 0;
    double wakeAt = 0;  // ScaledTime / RealTime
    Routine root;
    Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    std::shared_ptr<Coroutine::State> state;
    std::function<bool()> predicate;
    bool inUse = false;
};

// One entry of a wait queue; stale once the slot's ticket moved on. The frame to resume rides
// along, so a drain can fetch it ahead.
struct Waiting {
    std::uint32_t slot;
    std::uint32_t ticket;
    std::coroutine_handle<> leaf;
};
static_assert(sizeof(Waiting) == 16);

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
        std::uint64_t first;  // when it began: orders batches of equal wake time
        std::uint32_t index;
        bool operator>(const Batch& o) const {
            return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : first > o.first;
        }
    };
    std::priority_queue<Batch, std::vector<Batch>, std::greater<>> heap_;
    std::vector<std::vector<Waiting>> batches_;
    std::vector<std::uint32_t> free_;
    std::uint32_t open_ = kNone;  // the batch the newest wait went to
    double openWakeAt_ = 0;
    std::uint64_t batchesBegun_ = 0;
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

    // Called by the engine as a frame begins: next-frame waits queued from here on wait a frame more.
    void beginFrame() { nextFrameDue_ = nextFrame_.size(); }

    // Called by the awaitables from inside a running routine.
    // Inline: the awaitables pass their kind as a constant, so each keeps only its own branch.
    void suspend(std::uint32_t slot, std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds) {
        const Waiting w = enqueue(slot, leaf, kind);
        switch (kind) {
            case detail::WaitKind::NextFrame: nextFrame_.push_back(w); break;
            case detail::WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
            case detail::WaitKind::FixedStep:
                task(slot).queuedFixedStep = clock_.fixedStepCount;
                fixedStep_.push_back(w);
                break;
            case detail::WaitKind::ScaledTime: {
                detail::RoutineTask& t = queuedAt(slot);
                t.wakeAt = clock_.time + seconds;
                scaled_.push(t.wakeAt, w);
                break;
            }
            case detail::WaitKind::RealTime: {
                detail::RoutineTask& t = queuedAt(slot);
                t.wakeAt = clock_.realtime + seconds;
                real_.push(t.wakeAt, w);
                break;
            }
            case detail::WaitKind::Predicate:
            case detail::WaitKind::None: hot_[slot].wait = detail::WaitKind::None; break;
        }
    }
    void suspendOn(std::uint32_t slot, std::coroutine_handle<> leaf, std::function<bool()> predicate);

    // The exceptions routine frames ended by, held until the frame goes.
    void holdError(const void* frame, std::exception_ptr error) { errors_[frame] = std::move(error); }
    std::exception_ptr heldError(const void* frame) const;
    void dropError(const void* frame) noexcept { errors_.erase(frame); }

private:
    using Waiting = detail::Waiting;
    using TimedQueue = detail::TimedWaits;

    void resume(std::uint32_t slot, std::coroutine_handle<> leaf);
    [[gnu::noinline]] void ended(detail::RoutineTask& task);
    void stopTask(detail::RoutineTask& task);
    void finish(detail::RoutineTask& task);
    detail::RoutineTask& task(std::uint32_t slot) { return pool_[slot / kChunk][slot % kChunk]; }
    // The task of a wait that resumes on a later frame than it began.
    detail::RoutineTask& queuedAt(std::uint32_t slot) {
        detail::RoutineTask& t = task(slot);
        t.queuedFrame = clock_.frameCount;
        return t;
    }
    bool owns(const detail::RoutineTask& t) { return t.slot < pool_.size() * kChunk && &task(t.slot) == &t; }
    bool current(const Waiting& w) const {
        const detail::RoutineHot& h = hot_[w.slot];
        return h.ticket == w.ticket && h.wait != detail::WaitKind::None;
    }
    Waiting enqueue(std::uint32_t slot, std::coroutine_handle<> leaf, detail::WaitKind kind) {
        detail::RoutineHot& h = hot_[slot];
        h.wait = kind;
        return {slot, ++h.ticket, leaf};
    }
    void drainList(std::vector<Waiting>& list, detail::WaitKind kind);
    static void prefetchAhead(const std::vector<Waiting>& list, std::size_t i);
    void drainTimed(TimedQueue& queue, double now);
    void pollPredicates();

    const FrameClock& clock_;
    static constexpr std::size_t kChunk = 256;
    std::vector<std::unique_ptr<detail::RoutineTask[]>> pool_;  // chunks of kChunk, addresses stable
    std::vector<detail::RoutineHot> hot_;                       // by slot; indexed afresh after a resume
    std::vector<detail::RoutineTask*> free_;
    std::size_t live_ = 0;
    std::unordered_map<const Behaviour*, std::vector<detail::RoutineTask*>> byOwner_;
    std::unordered_map<const void*, std::exception_ptr> errors_;
    std::vector<Waiting> nextFrame_, endOfFrame_, fixedStep_, predicates_;
    std::size_t nextFrameDue_ = 0;  // the leading entries of nextFrame_ queued before this frame
    // Storage the drains reuse from frame to frame.
    std::vector<Waiting> draining_, keep_;
    std::vector<Waiting> batch_, later_;
    TimedQueue scaled_, real_;
    int runningDepth_ = 0;
};

// ---- the awaitables' suspends (declared in Routine.h)

namespace detail {
// A negative or NaN wait counts as none (the routine still yields until a later frame).
inline double waitLength(float seconds) { return seconds > 0 ? seconds : 0.0; }
}  // namespace detail

inline void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, h, detail::WaitKind::ScaledTime, detail::waitLength(seconds));
}

inline void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, h, detail::WaitKind::RealTime, detail::waitLength(seconds));
}

inline void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, h, detail::WaitKind::NextFrame, 0);
}

inline void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, h, detail::WaitKind::EndOfFrame, 0);
}

inline void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->suspend(p.slot, h, detail::WaitKind::FixedStep, 0);
}

}  // namespace engine
