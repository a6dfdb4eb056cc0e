/*
 * Drives the frame and owns the root objects, calling starts, callbacks, subsystems, routines and
 * destroys in a fixed order. Behaviours sit in a slot table in creation order and, once started
 * and enabled, also in up to three per-callback lists sorted by the same order. Removal from
 * either only empties an entry, so loops in progress keep their indices, and compaction waits for
 * the end of the frame. Destruction is queued too: step turns due timers into pending destroys,
 * then tears the objects down and frees them.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/Behaviour.h"
#include "engine/ComponentCast.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace engine {

namespace detail {
std::string describe(const Component& c);
}

namespace {
Engine* g_current = nullptr;
constexpr double kFixedEpsilon = 1e-6;
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Stops an exception from one callback at this point, so the caller's loop goes on to the next
// behaviour. The handlers still read b, so it has to outlive the call.
template <class Fn>
void guardedCall(Behaviour& b, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of " + detail::describe(b) + " threw: " + e.what());
    } catch (...) {
        Log::error(std::string(what) + " of " + detail::describe(b) + " threw");
    }
}
}  // namespace

// Each engine's tree versions start in a range of their own, so a version read in one engine never
// matches another's.
static std::uint64_t firstTreeVersion() {
    static std::uint64_t engines = 0;
    // The first engine starts at 1 << 40 and the second at 2 << 40, which leaves room for about
    // 1.1 trillion changes before one range reaches the next.
    return ++engines << 40;
}

// Engines nest like a stack: each remembers the engine and clock that were current before it, so
// they have to be destroyed in reverse order of construction. rectVersion_ can copy treeVersion_
// because that member is declared, and so initialized, first.
Engine::Engine()
    : routines_(clock_),
      scenes_(std::make_unique<Scenes>()),
      treeVersion_(firstTreeVersion()),
      rectVersion_(treeVersion_) {
    previous_ = g_current;
    previousClock_ = detail::runningClock;
    g_current = this;
    detail::runningClock = &clock_;
}

// Objects go before subsystems, and the previous engine is restored last, so OnDisable and
// OnDestroy can still reach this engine and its services. The loop looks at the back again each
// time, which also catches roots that a callback adds.
Engine::~Engine() {
    tearingDown_ = true;
    while (!roots_.empty()) destroyNow(*roots_.back());
    while (!subsystems_.empty()) subsystems_.pop_back();
    g_current = previous_;
    detail::runningClock = previousClock_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fputs("engine: no running Engine (make one before using objects, time or scenes)\n", stderr);
        std::abort();
    }
    return *g_current;
}

Engine* Engine::tryCurrent() { return g_current; }

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

std::size_t Engine::behaviourCount() const { return behaviours_.size() - holes_; }

// ---- registration

void Engine::registerBehaviour(Behaviour& b) {
    // slot_ is a table index and changes when the table is compacted; order_ stays the same and is
    // the sort key of the callback lists.
    b.slot_ = behaviours_.size();
    b.order_ = nextOrder_++;
    // typeid gives the final class only once construction is over, so registering from a base
    // constructor would look up the wrong class.
    if (auto it = skipByClass_.find(std::type_index(typeid(b))); it != skipByClass_.end())
        b.skip_ = it->second;
    behaviours_.push_back({&b});
}

void Engine::unregisterBehaviour(Behaviour& b) {
    if (b.live_) {
        b.live_ = false;
        for (std::uint8_t callback : {kSkipUpdate, kSkipLateUpdate, kSkipFixedUpdate})
            listOf(callback).remove(b);
    }
    // The slot must still point back at b, which makes a second call, or one for a behaviour that
    // was not registered, do nothing.
    if (b.slot_ == kNoSlot || b.slot_ >= behaviours_.size() || behaviours_[b.slot_].behaviour != &b) return;
    behaviours_[b.slot_] = {nullptr};
    b.slot_ = kNoSlot;
    ++holes_;
}

// Call this after started_ or enableCalled_ changes: it compares them with live_ and joins or
// leaves the lists only on a real change. A behaviour that is disabled and enabled again returns
// to its old place, because order_ is kept.
void Engine::refreshSlot(Behaviour& b) {
    if (b.slot_ == kNoSlot || b.slot_ >= behaviours_.size() || behaviours_[b.slot_].behaviour != &b) return;
    const bool live = b.started_ && b.enableCalled_;
    if (live == b.live_) return;
    b.live_ = live;
    for (std::uint8_t callback : {kSkipUpdate, kSkipLateUpdate, kSkipFixedUpdate}) {
        if (!live)
            listOf(callback).remove(b);
        else if (!(b.skip_ & callback))
            listOf(callback).insert(b);
    }
}

void Engine::compactBehaviours() {
    for (CallbackList* list : {&update_, &lateUpdate_, &fixedUpdate_}) list->compact();
    // Compacts once at least a quarter of the table is empty: of 100 slots, 24 holes wait (96 <
    // 100) and 25 are closed up. Moving in place works because the write index never passes the
    // read position.
    if (holes_ == 0 || holes_ * 4 < behaviours_.size()) return;
    std::size_t out = 0;
    for (const Slot& s : behaviours_) {
        if (!s.behaviour) continue;
        s.behaviour->slot_ = out;
        behaviours_[out++] = s;
    }
    behaviours_.resize(out);
    holes_ = 0;
}

// ---- per-frame callback lists

Engine::CallbackList& Engine::listOf(std::uint8_t callback) {
    // Expects exactly one bit; anything other than the first two constants selects fixedUpdate_.
    return callback == kSkipUpdate ? update_ : callback == kSkipLateUpdate ? lateUpdate_ : fixedUpdate_;
}

namespace {
// Finds the first entry whose order is not below the given one. Holes keep their order, so the
// list stays sorted for this binary search.
template <class Entries>
auto entryOf(Entries& entries, std::uint64_t order) {
    return std::lower_bound(entries.begin(), entries.end(), order,
                            [](const auto& e, std::uint64_t o) { return e.order < o; });
}
}  // namespace

void Engine::CallbackList::insert(Behaviour& b) {
    auto it = entryOf(entries, b.order_);
    // The behaviour's own hole may still be here from an earlier removal; filling it avoids a
    // second entry with the same order.
    if (it != entries.end() && it->order == b.order_) {
        if (!it->behaviour) --holes;
        it->behaviour = &b;
        return;
    }
    // Taken as an index because the insertion can invalidate the iterator. With the cursor at 4,
    // joining at 2 pushes the running entry to 5; a cursor left at 4 would lead to calling that
    // entry twice. One that joins past the cursor is still called in this pass.
    const auto at = static_cast<std::size_t>(it - entries.begin());
    entries.insert(it, {b.order_, &b});
    // Joining behind the call in progress: the loop's place moves with the entries.
    if (running && at <= cursor) ++cursor;
}

void Engine::CallbackList::remove(Behaviour& b) {
    auto it = entryOf(entries, b.order_);
    // A hole holds null, so removing the same behaviour twice does not count it twice.
    if (it == entries.end() || it->behaviour != &b) return;
    it->behaviour = nullptr;
    ++holes;
}

void Engine::CallbackList::compact() {
    // Waits until an eighth of the list is holes: of 80 entries, 9 wait (72 < 80) and 10 are
    // erased. A running list is left alone because its cursor is an index into these entries.
    if (running || holes == 0 || holes * 8 < entries.size()) return;
    std::erase_if(entries, [](const Entry& e) { return e.behaviour == nullptr; });
    holes = 0;
}

// Only b leaves the list here; instances that joined earlier stay until this is called for them as
// well.
void Engine::skipPerFrame(Behaviour& b, std::uint8_t callback) {
    // Seen once per class: later behaviours of the class never join that list.
    skipByClass_[std::type_index(typeid(b))] |= callback;
    b.skip_ |= callback;
    listOf(callback).remove(b);
}

// One guard around the whole pass: a callback that throws is logged and the pass resumes after it.
// Callbacks may clear entries (holes) or add some (the place of the call in progress moves along).
template <class Call>
void Engine::runCallbacks(CallbackList& list, const char* what, Call call) {
    // Behaviours lie scattered on the heap; fetching well ahead hides most of the memory latency. Two
    // lines each: a behaviour's own fields mostly lie past its first line of engine bookkeeping.
    constexpr std::size_t kAhead = 16;
    // Declared outside the try so the handlers can name the behaviour that threw.
    Behaviour* calling = nullptr;
    // While this is set, compact leaves the list alone and insert keeps the cursor on the entry
    // being called.
    list.running = true;
    list.cursor = 0;
    while (list.cursor < list.entries.size()) {
        try {
            for (; list.cursor < list.entries.size(); ++list.cursor) {
                const auto& entries = list.entries;
                if (list.cursor + kAhead < entries.size())
                    if (Behaviour* ahead = entries[list.cursor + kAhead].behaviour) {
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
                    }
                if ((calling = entries[list.cursor].behaviour)) call(*calling);
            }
        } catch (const std::exception& e) {
            Log::error(std::string(what) + " of " + detail::describe(*calling) + " threw: " + e.what());
            // The throw skipped the loop's own increment; without this step the same behaviour
            // would be called again and could throw forever.
            ++list.cursor;
        } catch (...) {
            Log::error(std::string(what) + " of " + detail::describe(*calling) + " threw");
            ++list.cursor;
        }
    }
    list.running = false;
    list.cursor = 0;
}

void Engine::queueStart(Behaviour& b) { pendingStart_.emplace_back(&b); }

void Engine::queueDestroy(Object& o) {
    // The flag lets a GameObject into the queue once. Components have no such flag, so one may be
    // queued twice; its second entry is dropped when its reference reads null.
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        if (go->destroyPending_ || go->tornDown_) return;
        go->destroyPending_ = true;
    } else if (dynamic_cast<Transform*>(&o)) {
        Log::error("Destroy: a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    // The reference tells whether the object still exists; the raw pointer is followed only after
    // that check.
    pendingDestroy_.emplace_back(Ref<Object>(&o), &o);
}

void Engine::queueDestroyAt(Object& o, double due) { timedDestroy_.push_back({Ref<Object>(&o), &o, due}); }

void Engine::queueDueDestroys() {
    const double now = clock_.time;
    // queueDestroy does not touch timedDestroy_, so calling it from the predicate leaves the list
    // being filtered unchanged.
    std::erase_if(timedDestroy_, [&](TimedDestroy& d) {
        if (!d.object.get()) return true;  // already gone
        if (d.due > now) return false;
        queueDestroy(*d.raw);
        return true;
    });
}

void Engine::addRoot(std::unique_ptr<GameObject> go, int index) {
    treeChanged();
    go->parent_ = nullptr;
    // A negative index or one past the end appends, so the default of -1 adds the newest root
    // last.
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(std::move(go));
    else
        roots_.insert(roots_.begin() + index, std::move(go));
}

std::unique_ptr<GameObject> Engine::removeRoot(GameObject& go) {
    // From the back: tear-downs and scene loads remove the newest roots first.
    auto it = std::find_if(roots_.rbegin(), roots_.rend(), [&](const auto& p) { return p.get() == &go; });
    if (it == roots_.rend()) return nullptr;
    treeChanged();
    std::unique_ptr<GameObject> out = std::move(*it);
    // A reverse iterator's base lies one element further on. With three roots and a match on the
    // last, it.base() is the end and std::next(it).base() is index 2, the element to erase.
    roots_.erase(std::next(it).base());
    return out;
}

// ---- the frame

template <class Fn>
void Engine::forEachActiveBehaviour(Fn&& fn) {
    // The count is fixed first, so behaviours created by a callback are not told in this round,
    // and indices stay usable when the table grows.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i].behaviour; b && b->isActiveAndEnabled()) fn(*b);
}

void Engine::runStarts() {
    std::vector<Ref<Behaviour>> due;
    // The queue is swapped out, so behaviours queued during a Start wait for the next call. One
    // that is inactive now is dropped, not put back.
    due.swap(pendingStart_);
    for (const auto& ref : due) {
        Behaviour* b = ref.get();
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        // Marking comes before the call, so it stands even when Start throws.
        b->markStarted();
        guardedCall(*b, "Start", [b] { b->Start(); });
    }
}

void Engine::runFixedSteps() {
    auto& c = clock_;
    c.fixedAccumulator += c.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The epsilon
    // lets a step run when rounding leaves the sum a hair short of 0.02; the tiny negative rest is
    // cleared after the loop.
    while (c.fixedAccumulator + kFixedEpsilon >= c.fixedDeltaTime) {
        c.fixedAccumulator -= c.fixedDeltaTime;
        ++c.fixedStepCount;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        runCallbacks(fixedUpdate_, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        // Loops by index because a hook may make a new subsystem and so reallocate the vector; the
        // newcomer then takes part in the same pass.
        for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->fixedStep();
        routines_.afterFixedStep();
        c.inFixedStep = false;
    }
    if (c.fixedAccumulator < 0) c.fixedAccumulator = 0;
}

void Engine::step(float dt) {
    if (inFrame_) {
        Log::error("Engine::step called from inside a frame; ignored");
        return;
    }
    // Written as a negation so that NaN becomes 0 too; a plain dt < 0 would let it through.
    if (!(dt >= 0)) dt = 0;
    inFrame_ = true;
    auto& c = clock_;
    ++c.frameCount;
    routines_.beginFrame();
    c.unscaledDeltaTime = dt;
    // With dt 0.02 and a scale of 0.5 this is 0.01. At scale 0 no new fixed time builds up, while
    // Update still runs and the unscaled clocks move on.
    c.deltaTime = static_cast<double>(dt) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += dt;
    c.realtime += dt;

    // Starts come first because a behaviour joins the callback lists only once started, so it can
    // get its fixed steps and Update in this same frame.
    runStarts();
    runFixedSteps();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->beforeUpdate();
    runCallbacks(update_, "Update", [](Behaviour& b) { b.Update(); });
    routines_.afterUpdate();
    invokes_.run(c.time);
    runCallbacks(lateUpdate_, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->afterLateUpdate();
    scenes_->runDue();
    routines_.endOfFrame();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->endOfFrame();
    // Due timers are queued just before the destroys run, so their objects go in this frame.
    // Compaction follows, when the new holes exist and no list is running.
    queueDueDestroys();
    processDestroys();
    compactBehaviours();
    inFrame_ = false;
}

void Engine::setApplicationFocus(bool hasFocus) {
    forEachActiveBehaviour([hasFocus](Behaviour& b) {
        guardedCall(b, "OnApplicationFocus", [&] { b.OnApplicationFocus(hasFocus); });
    });
}

void Engine::setApplicationPause(bool paused) {
    forEachActiveBehaviour([paused](Behaviour& b) {
        guardedCall(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
    });
}

// ---- destruction

void Engine::processDestroys() {
    // OnDestroy may destroy more; bounded so a destroy loop cannot hang the frame.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        // The batch is moved out because callbacks may queue more while it is being walked.
        // Whatever is left after 64 rounds waits for the next frame.
        auto due = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& [ref, raw] : due) {
            // An earlier entry may have freed this one, as when a parent and then its child were
            // queued.
            if (!ref.get()) continue;
            if (auto* go = dynamic_cast<GameObject*>(raw)) {
                destroyNow(*go);
            } else if (auto* comp = dynamic_cast<Component*>(raw)) {
                GameObject* owner = comp->gameObject();
                // The component is still on its object while its callbacks run. The search comes
                // afterwards, since those callbacks may have changed the list.
                teardownComponent(*comp);
                auto& list = owner->components_;
                auto it =
                    std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == comp; });
                if (it != list.end()) {
                    std::unique_ptr<Component> doomed = std::move(*it);
                    list.erase(it);
                    treeChanged();  // what a search found may be gone
                }
            }
        }
    }
}

namespace {
// Disables nothing itself: it lists the subtree, parents before children, as references that can
// be checked after callbacks have run.
void disableSubtree(GameObject& go, std::vector<Ref<GameObject>>& order) {
    order.emplace_back(&go);
    for (GameObject* child : go.children()) disableSubtree(*child, order);
}
}  // namespace

void Engine::teardown(GameObject& root) {
    // OnDisable over the whole subtree first, then OnDestroy, parents before children.
    std::vector<Ref<GameObject>> order;
    disableSubtree(root, order);
    for (const auto& ref : order) {
        GameObject* go = ref.get();
        if (!go || go->tornDown_) continue;
        // Set before any callback, so a Destroy of this object or a change of its active state
        // from inside one has no effect.
        go->tornDown_ = true;
        go->activeInHierarchy_ = false;
        std::vector<Component*> comps;  // callbacks may add components
        for (const auto& c : go->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (auto* b = component_cast<Behaviour>(c)) {
                if (b->enableCalled_) {
                    b->markEnabled(false);
                    guardedCall(*b, "OnDisable", [b] { b->OnDisable(); });
                }
                routines_.stopAllOf(*b);
            }
        }
    }
    for (const auto& ref : order) {
        GameObject* go = ref.get();
        if (!go) continue;
        // Listed afresh, so components added during the OnDisable pass are torn down too.
        std::vector<Component*> comps;
        for (const auto& c : go->components_) comps.push_back(c.get());
        for (Component* c : comps) teardownComponent(*c);
    }
}

void Engine::teardownComponent(Component& c) {
    if (auto* b = component_cast<Behaviour>(&c)) {
        // Needed for a single component destroyed on its own, which has not been through
        // teardown's first pass.
        if (b->enableCalled_) {
            b->markEnabled(false);
            guardedCall(*b, "OnDisable", [b] { b->OnDisable(); });
        }
        routines_.stopAllOf(*b);
        invokes_.forget(*b);
        // OnDestroy goes only to a behaviour that has awoken, and clearing the flag first keeps it
        // from being called twice.
        if (b->awoken_) {
            b->awoken_ = false;
            guardedCall(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
    }
    c.detaching();
}

void Engine::destroyNow(GameObject& go) {
    // Callbacks run while the object still has its parent; only then is it unlinked, and the
    // returned pointer frees it on leaving.
    teardown(go);
    std::unique_ptr<GameObject> doomed = go.detachFromParent();
    // The subtree is freed here.
}

}  // namespace engine
