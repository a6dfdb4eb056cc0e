#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler;

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, ScaledTime, RealTime, Predicate };

// One started routine: its outermost frame, the innermost frame to resume, and what it waits for.
struct RoutineTask {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Ref<Behaviour> ownerRef;
    Routine root;
    std::coroutine_handle<> leaf;
    std::shared_ptr<Coroutine::State> state;

    WaitKind wait = WaitKind::None;
    double wakeAt = 0;             // ScaledTime / RealTime
    std::int64_t queuedFrame = 0;  // waits resume on a later frame than the one they began in
    std::int64_t queuedFixedStep = 0;
    std::function<bool()> predicate;

    bool running = false;
    bool stopRequested = false;
};

}  // namespace detail

// Runs the engine's routines: each waits in the queue of its kind, so a suspended routine costs
// nothing per frame unless it polls a predicate.
class RoutineScheduler {
public:
    RoutineScheduler();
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

    std::size_t count() const { return tasks_.size(); }
    // True while some routine's step is executing (its frame is on the stack).
    bool running() const { return runningDepth_ > 0; }
    std::size_t countOf(const Behaviour& owner) const;

    // Called by the awaitables from inside a running routine.
    void suspend(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitKind kind,
                 double seconds);
    void suspendOn(detail::RoutineTask& task, std::coroutine_handle<> leaf, std::function<bool()> predicate);

private:
    struct Timed {
        double wakeAt;
        std::uint64_t seq;
        std::uint64_t taskId;
        bool operator>(const Timed& o) const { return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : seq > o.seq; }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;

    void resume(detail::RoutineTask& task);
    void stopId(std::uint64_t id);
    void finish(std::uint64_t id);
    void drainList(std::vector<std::uint64_t>& list, detail::WaitKind kind);
    void drainTimed(TimedQueue& queue, double now, detail::WaitKind kind);
    detail::RoutineTask* find(std::uint64_t id);

    std::unordered_map<std::uint64_t, std::unique_ptr<detail::RoutineTask>> tasks_;
    std::unordered_map<const Behaviour*, std::vector<std::uint64_t>> byOwner_;
    std::vector<std::uint64_t> nextFrame_, endOfFrame_, fixedStep_, predicates_;
    TimedQueue scaled_, real_;
    std::uint64_t nextId_ = 1;
    std::uint64_t seq_ = 0;
    int runningDepth_ = 0;
};

}  // namespace engine
