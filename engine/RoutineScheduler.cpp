#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
std::string describe(const Component& c);
}

namespace {
// Float frame times summed in doubles land a hair short of round marks; this absorbs it.
constexpr double kEpsilon = 1e-5;
const Engine::Clock& clock() {
    return Engine::current().clock();
}
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed outside the map so destructors running inside them see a consistent state.
    while (!tasks_.empty()) finish(tasks_.begin()->first);
}

detail::RoutineTask* RoutineScheduler::find(std::uint64_t id) {
    auto it = tasks_.find(id);
    return it == tasks_.end() ? nullptr : it->second.get();
}

Coroutine RoutineScheduler::start(Behaviour& owner, Routine routine) {
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextId_++;
    task->owner = &owner;
    task->ownerRef = &owner;
    task->scheduler = this;
    task->state = std::make_shared<Coroutine::State>();
    task->state->id = task->id;
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    detail::RoutineTask& t = *task;
    Coroutine handle(t.state);
    byOwner_[&owner].push_back(t.id);
    tasks_.emplace(t.id, std::move(task));
    resume(t);
    return handle;
}

void RoutineScheduler::stop(const Coroutine& c) {
    stopId(c.id());
}

void RoutineScheduler::stopId(std::uint64_t id) {
    detail::RoutineTask* t = find(id);
    if (!t) return;
    if (t->running)
        t->stopRequested = true;  // its frame is on the stack; it ends when it next suspends
    else
        finish(t->id);
}

void RoutineScheduler::stopAllOf(const Behaviour& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    const std::vector<std::uint64_t> ids = it->second;
    for (std::uint64_t id : ids) stopId(id);
}

std::size_t RoutineScheduler::countOf(const Behaviour& owner) const {
    auto it = byOwner_.find(&owner);
    return it == byOwner_.end() ? 0 : it->second.size();
}

void RoutineScheduler::resume(detail::RoutineTask& task) {
    const std::uint64_t id = task.id;
    task.running = true;
    task.wait = detail::WaitKind::None;
    task.predicate = nullptr;
    ++runningDepth_;
    task.leaf.resume();
    --runningDepth_;
    task.running = false;
    if (task.root.done()) {
        if (auto error = task.root.handle().promise().error) {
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
        finish(id);
    } else if (task.stopRequested || task.wait == detail::WaitKind::None) {
        finish(id);
    }
}

void RoutineScheduler::finish(std::uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    std::unique_ptr<detail::RoutineTask> task = std::move(it->second);
    tasks_.erase(it);
    task->state->done = true;
    if (auto owned = byOwner_.find(task->owner); owned != byOwner_.end()) {
        auto& ids = owned->second;
        if (auto pos = std::find(ids.begin(), ids.end(), id); pos != ids.end()) {
            *pos = ids.back();
            ids.pop_back();
        }
        if (ids.empty()) byOwner_.erase(owned);
    }
    // `task` (and with it every frame of the routine) is destroyed here.
}

void RoutineScheduler::suspend(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitKind kind,
                               double seconds) {
    const auto& c = clock();
    task.leaf = leaf;
    task.wait = kind;
    task.queuedFrame = c.frameCount;
    task.queuedFixedStep = c.fixedStepCount;
    switch (kind) {
        case detail::WaitKind::NextFrame:
            nextFrame_.push_back(task.id);
            break;
        case detail::WaitKind::EndOfFrame:
            endOfFrame_.push_back(task.id);
            break;
        case detail::WaitKind::FixedStep:
            fixedStep_.push_back(task.id);
            break;
        case detail::WaitKind::ScaledTime:
            task.wakeAt = c.time + seconds;
            scaled_.push({task.wakeAt, seq_++, task.id});
            break;
        case detail::WaitKind::RealTime:
            task.wakeAt = c.realtime + seconds;
            real_.push({task.wakeAt, seq_++, task.id});
            break;
        case detail::WaitKind::Predicate:
        case detail::WaitKind::None:
            break;
    }
}

void RoutineScheduler::suspendOn(detail::RoutineTask& task, std::coroutine_handle<> leaf,
                                 std::function<bool()> predicate) {
    task.leaf = leaf;
    task.wait = detail::WaitKind::Predicate;
    task.queuedFrame = clock().frameCount;
    task.predicate = std::move(predicate);
    predicates_.push_back(task.id);
}

void RoutineScheduler::drainList(std::vector<std::uint64_t>& list, detail::WaitKind kind) {
    std::vector<std::uint64_t> ready;
    ready.swap(list);
    const auto& c = clock();
    std::vector<std::uint64_t> keep;
    for (std::uint64_t id : ready) {
        detail::RoutineTask* t = find(id);
        if (!t || t->wait != kind) continue;
        const bool due = kind == detail::WaitKind::NextFrame   ? t->queuedFrame < c.frameCount
                         : kind == detail::WaitKind::FixedStep ? t->queuedFixedStep < c.fixedStepCount
                                                               : true;
        if (due)
            resume(*t);
        else
            keep.push_back(id);
    }
    list.insert(list.begin(), keep.begin(), keep.end());
}

void RoutineScheduler::drainTimed(TimedQueue& queue, double now, detail::WaitKind kind) {
    const auto frame = clock().frameCount;
    std::vector<Timed> later;
    while (!queue.empty() && queue.top().wakeAt <= now + kEpsilon) {
        const Timed top = queue.top();
        queue.pop();
        detail::RoutineTask* t = find(top.taskId);
        if (!t || t->wait != kind || t->wakeAt != top.wakeAt) continue;
        if (t->queuedFrame >= frame) {
            later.push_back(top);  // began this frame: resumes on a later one
            continue;
        }
        resume(*t);
    }
    for (const auto& entry : later) queue.push(entry);
}

void RoutineScheduler::afterUpdate() {
    drainList(nextFrame_, detail::WaitKind::NextFrame);
    const auto& c = clock();
    drainTimed(scaled_, c.time, detail::WaitKind::ScaledTime);
    drainTimed(real_, c.realtime, detail::WaitKind::RealTime);

    std::vector<std::uint64_t> polled;
    polled.swap(predicates_);
    std::vector<std::uint64_t> keep;
    for (std::uint64_t id : polled) {
        detail::RoutineTask* t = find(id);
        if (!t || t->wait != detail::WaitKind::Predicate) continue;
        if (t->queuedFrame >= c.frameCount) {
            keep.push_back(id);
            continue;
        }
        bool holds = false;
        try {
            holds = t->predicate();
        } catch (const std::exception& e) {
            Log::error(std::string("routine wait condition threw: ") + e.what());
            finish(id);
            continue;
        }
        if (holds)
            resume(*t);
        else
            keep.push_back(id);
    }
    predicates_.insert(predicates_.begin(), keep.begin(), keep.end());
}

void RoutineScheduler::afterFixedStep() {
    drainList(fixedStep_, detail::WaitKind::FixedStep);
}

void RoutineScheduler::endOfFrame() {
    drainList(endOfFrame_, detail::WaitKind::EndOfFrame);
}

}  // namespace engine
