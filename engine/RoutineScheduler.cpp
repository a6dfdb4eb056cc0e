#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
std::string describe(const Component& c);
}

namespace {
// Float frame times summed in doubles land a hair short of round marks; this absorbs it.
constexpr double kEpsilon = 1e-5;
}  // namespace

// Routine frames lie apart from the queues: fetching the next ones early hides the latency.
void RoutineScheduler::prefetchAhead(const std::vector<Waiting>& list, std::size_t i) {
    constexpr std::size_t kFrameAhead = 4;
    if (i + kFrameAhead < list.size()) __builtin_prefetch(list[i + kFrameAhead].leaf.address());
}

namespace detail {

void TimedWaits::push(double wakeAt, Waiting w) {
    if (open_ != kNone && openWakeAt_ == wakeAt) {
        batches_[open_].push_back(w);
        return;
    }
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(batches_.size());
        batches_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    batches_[index].push_back(w);
    heap_.push({wakeAt, batchesBegun_++, index});
    open_ = index;
    openWakeAt_ = wakeAt;
}

bool TimedWaits::popDue(double until, std::vector<Waiting>& out) {
    out.clear();
    if (heap_.empty() || heap_.top().wakeAt > until) return false;
    const std::uint32_t index = heap_.top().index;
    heap_.pop();
    if (open_ == index) open_ = kNone;
    out.swap(batches_[index]);  // the batch keeps `out`'s old storage for its next use
    free_.push_back(index);
    return true;
}

}  // namespace detail

RoutineScheduler::RoutineScheduler(const FrameClock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    // Index loop: a frame's destructor may stop (or even start) routines.
    for (std::size_t c = 0; c < pool_.size(); ++c)
        for (std::size_t i = 0; i < kChunk; ++i)
            if (pool_[c][i].inUse) finish(pool_[c][i]);
}

Coroutine RoutineScheduler::start(Behaviour& owner, Routine routine) {
    if (free_.empty()) {
        const auto first = static_cast<std::uint32_t>(pool_.size() * kChunk);
        pool_.push_back(std::make_unique<detail::RoutineTask[]>(kChunk));
        hot_.resize(hot_.size() + kChunk);
        for (std::size_t i = kChunk; i-- > 0;) {
            pool_.back()[i].slot = first + static_cast<std::uint32_t>(i);
            free_.push_back(&pool_.back()[i]);
        }
    }
    detail::RoutineTask& t = *free_.back();
    free_.pop_back();
    ++live_;
    t.inUse = true;
    t.owner = &owner;
    t.ownerRef = &owner;
    t.state = std::make_shared<Coroutine::State>();
    t.state->task = &t;
    t.root = std::move(routine);
    auto& promise = t.root.handle().promise();
    promise.scheduler = this;
    promise.slot = t.slot;
    Coroutine handle(t.state);
    byOwner_[&owner].push_back(&t);
    resume(t.slot, t.root.handle());
    return handle;
}

void RoutineScheduler::stop(const Coroutine& c) {
    if (detail::RoutineTask* t = c.task(); t && owns(*t)) stopTask(*t);
}

void RoutineScheduler::stopTask(detail::RoutineTask& t) {
    if (detail::RoutineHot& h = hot_[t.slot]; h.running)
        h.stopRequested = true;  // its frame is on the stack; it ends when it next suspends
    else
        finish(t);
}

void RoutineScheduler::stopAllOf(const Behaviour& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    // Copied: finishing one edits the list, and a frame's destructor may stop others.
    const std::vector<detail::RoutineTask*> tasks = it->second;
    std::vector<std::shared_ptr<Coroutine::State>> states;
    states.reserve(tasks.size());
    for (detail::RoutineTask* t : tasks) states.push_back(t->state);
    for (const auto& s : states)
        if (!s->done) stopTask(*s->task);
}

std::size_t RoutineScheduler::countOf(const Behaviour& owner) const {
    auto it = byOwner_.find(&owner);
    return it == byOwner_.end() ? 0 : it->second.size();
}

// Inline in every drain (all its callers are in this file): it is the whole per-resume cost.
// Only the slot's few hot bytes are touched, indexed afresh after the step: a routine started inside
// it may grow the array.
[[gnu::always_inline]] inline void RoutineScheduler::resume(std::uint32_t slot,
                                                            std::coroutine_handle<> leaf) {
    {
        detail::RoutineHot& h = hot_[slot];
        h.running = true;
        h.wait = detail::WaitKind::None;
    }
    ++runningDepth_;
    leaf.resume();
    --runningDepth_;
    detail::RoutineHot& h = hot_[slot];
    h.running = false;
    // A routine that returned, threw or awaited nothing it knows left no wait behind.
    if (h.wait == detail::WaitKind::None || h.stopRequested) [[unlikely]]
        ended(task(slot));
}

// Out of the resume path: the routine returned, threw, was stopped or awaited nothing it knows.
void RoutineScheduler::ended(detail::RoutineTask& task) {
    if (task.root.done()) {
        if (auto error = task.root.handle().promise().error()) {
            std::string owner =
                task.ownerRef ? detail::describe(*task.owner) : std::string("a destroyed behaviour");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::error("routine of " + owner + " ended by an exception: " + e.what());
            } catch (...) {
                Log::error("routine of " + owner + " ended by an exception");
            }
        } else {
            task.state->finished = true;
        }
    }
    finish(task);
}

void RoutineScheduler::finish(detail::RoutineTask& task) {
    if (!task.inUse) return;
    // The frames are destroyed last, with the task already back in the pool, so destructors
    // running inside them see a consistent state.
    Routine frames = std::move(task.root);
    std::function<bool()> predicate = std::move(task.predicate);
    task.state->done = true;
    task.state->task = nullptr;
    task.state.reset();
    if (auto owned = byOwner_.find(task.owner); owned != byOwner_.end()) {
        auto& tasks = owned->second;
        if (auto pos = std::find(tasks.begin(), tasks.end(), &task); pos != tasks.end()) {
            *pos = tasks.back();
            tasks.pop_back();
        }
        if (tasks.empty()) byOwner_.erase(owned);
    }
    task.inUse = false;
    task.owner = nullptr;
    task.ownerRef = nullptr;
    hot_[task.slot] = {.ticket = hot_[task.slot].ticket};
    --live_;
    free_.push_back(&task);
}

std::exception_ptr RoutineScheduler::heldError(const void* frame) const {
    auto it = errors_.find(frame);
    return it == errors_.end() ? nullptr : it->second;
}

void RoutineScheduler::suspendOn(std::uint32_t slot, std::coroutine_handle<> leaf,
                                 std::function<bool()> predicate) {
    queuedAt(slot).predicate = std::move(predicate);
    predicates_.push_back(enqueue(slot, leaf, detail::WaitKind::Predicate));
}

void RoutineScheduler::drainList(std::vector<Waiting>& list, detail::WaitKind kind) {
    auto drain = [&]<detail::WaitKind of>() {
        // Routines resumed here queue their next waits in `list`; those not yet due go back in front.
        std::vector<Waiting> ready = std::move(draining_);
        std::vector<Waiting> keep = std::move(keep_);
        ready.clear();
        keep.clear();
        ready.swap(list);
        // Next-frame waits queued this frame are the tail past the mark.
        const std::size_t due =
            of == detail::WaitKind::NextFrame ? std::min(nextFrameDue_, ready.size()) : ready.size();
        for (std::size_t i = 0; i < due; ++i) {
            prefetchAhead(ready, i);
            const Waiting& w = ready[i];
            if (!current(w)) continue;
            if constexpr (of == detail::WaitKind::FixedStep) {
                if (task(w.slot).queuedFixedStep >= clock_.fixedStepCount) {
                    keep.push_back(w);
                    continue;
                }
            }
            resume(w.slot, w.leaf);
        }
        keep.insert(keep.end(), ready.begin() + static_cast<std::ptrdiff_t>(due), ready.end());
        if (!keep.empty()) list.insert(list.begin(), keep.begin(), keep.end());
        if constexpr (of == detail::WaitKind::NextFrame) nextFrameDue_ = 0;
        draining_ = std::move(ready);
        keep_ = std::move(keep);
    };
    // One loop per kind, so each keeps only its own due check.
    switch (kind) {
        case detail::WaitKind::NextFrame: return drain.template operator()<detail::WaitKind::NextFrame>();
        case detail::WaitKind::FixedStep: return drain.template operator()<detail::WaitKind::FixedStep>();
        default: return drain.template operator()<detail::WaitKind::EndOfFrame>();
    }
}

void RoutineScheduler::drainTimed(TimedQueue& queue, double now) {
    const auto frame = clock_.frameCount;
    std::vector<Waiting> batch = std::move(batch_);
    std::vector<Waiting> later = std::move(later_);
    later.clear();
    while (queue.popDue(now + kEpsilon, batch)) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            prefetchAhead(batch, i);
            const Waiting& w = batch[i];
            if (!current(w)) continue;
            if (task(w.slot).queuedFrame >= frame) {
                later.push_back(w);  // began this frame: resumes on a later one
                continue;
            }
            resume(w.slot, w.leaf);
        }
    }
    // Back in the order they came out, as batches of their own: no wait still queued shares their
    // wake time, so the order against everything else holds.
    queue.close();
    for (const Waiting& w : later) queue.push(task(w.slot).wakeAt, w);
    queue.close();
    batch_ = std::move(batch);
    later_ = std::move(later);
}

void RoutineScheduler::pollPredicates() {
    std::vector<Waiting> polled = std::move(draining_);
    std::vector<Waiting> keep = std::move(keep_);
    polled.clear();
    keep.clear();
    polled.swap(predicates_);
    for (const Waiting& w : polled) {
        if (!current(w)) continue;
        detail::RoutineTask& t = task(w.slot);
        if (t.queuedFrame >= clock_.frameCount) {
            keep.push_back(w);
            continue;
        }
        bool holds = false;
        try {
            holds = t.predicate();
        } catch (const std::exception& e) {
            Log::error(std::string("routine wait condition threw: ") + e.what());
            finish(t);
            continue;
        }
        if (holds) {
            t.predicate = nullptr;
            resume(w.slot, w.leaf);
        } else
            keep.push_back(w);
    }
    if (!keep.empty()) predicates_.insert(predicates_.begin(), keep.begin(), keep.end());
    draining_ = std::move(polled);
    keep_ = std::move(keep);
}

void RoutineScheduler::afterUpdate() {
    drainList(nextFrame_, detail::WaitKind::NextFrame);
    drainTimed(scaled_, clock_.time);
    drainTimed(real_, clock_.realtime);
    pollPredicates();
}

void RoutineScheduler::afterFixedStep() { drainList(fixedStep_, detail::WaitKind::FixedStep); }

void RoutineScheduler::endOfFrame() { drainList(endOfFrame_, detail::WaitKind::EndOfFrame); }

}  // namespace engine
