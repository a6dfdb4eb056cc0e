#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/InvokeScheduler.h"
#include "engine/RoutineScheduler.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class SceneManager;
class Scenes;

// A per-engine service with optional frame hooks (event system, physics, resource cache, ...).
// Made on first use by Engine::subsystem<T>() and destroyed with the engine, so every test that makes
// a fresh engine gets fresh subsystems.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void beforeUpdate() {}  // each frame, after Start calls, before Update
    virtual void fixedStep() {}     // each fixed step, after FixedUpdate
    virtual void afterLateUpdate() {}
    virtual void endOfFrame() {}  // after end-of-frame routines, before destroys
};

// The running engine: object tree, frame loop, clock, routines, delayed calls and scenes.
//
// Game code reaches "the running engine" through Engine::current(): constructing an Engine makes it
// current, destroying it restores the one before (none, normally). The static facades (Time,
// SceneManager, FindObjectOfType, GameObject::Create, Destroy) all go through it, so each test owns
// its world by making one Engine, and nothing survives it.
//
// One frame, step(dt):
//   time advances; pending Start calls; fixed steps (FixedUpdate, subsystem fixed hooks, fixed-step
//   waits) while the accumulated scaled time allows; subsystem beforeUpdate; Update; routine waits
//   (next frame, seconds, real seconds, predicates); delayed calls; LateUpdate; subsystem
//   afterLateUpdate; scene loads due; end-of-frame waits; subsystem endOfFrame; destroys.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; aborts with a message when there is none (a programming error).
    static Engine& current();
    static Engine* tryCurrent();

    // Runs one frame of `dt` seconds of real time.
    void step(float dt);
    bool inFrame() const { return inFrame_; }

    // Focus and pause of the application, delivered to every active behaviour.
    void setApplicationFocus(bool hasFocus);
    void setApplicationPause(bool paused);

    template <class T>
    T& subsystem();
    // The subsystem when it was made, else null (for callers that must not make one).
    template <class T>
    T* findSubsystem();

    // Bumped whenever an object joins, leaves or moves within the tree, or becomes active in it, and
    // whenever a component is added or removed: what was found by walking the tree holds while this
    // reads the same.
    std::uint64_t treeVersion() const { return treeVersion_; }
    void treeChanged() {
        ++treeVersion_;
        ++rectVersion_;
    }
    // Bumped with the tree version and whenever a rect transform's anchors, size or pivot change: a
    // rectangle worked out from its parents holds while this reads the same.
    std::uint64_t rectVersion() const { return rectVersion_; }
    void rectChanged() { ++rectVersion_; }

    // ---- object tree
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> rootObjects() const;
    std::size_t behaviourCount() const;

    RoutineScheduler& routines() { return routines_; }
    InvokeScheduler& invokes() { return invokes_; }
    Scenes& scenes() { return *scenes_; }

    // ---- clock (read through engine::Time)
    using Clock = FrameClock;
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Scenes;
    friend class TemplateBuilder;
    friend void Destroy(Object* object);
    friend void Destroy(Object* object, float seconds);

    void registerBehaviour(Behaviour& b);
    void unregisterBehaviour(Behaviour& b);
    void queueStart(Behaviour& b);
    void queueDestroy(Object& o);
    // Destroys `o` at the end of the first frame whose scaled time reaches `due`.
    void queueDestroyAt(Object& o, double due);
    void queueDueDestroys();
    void runStarts();
    void runFixedSteps();
    template <class Fn>
    void forEachActiveBehaviour(Fn&& fn);
    void refreshSlot(Behaviour& b);
    void processDestroys();
    void compactBehaviours();
    // Tears an object down now: callbacks, routines, calls; then frees it.
    void destroyNow(GameObject& go);
    void teardown(GameObject& go);
    void teardownComponent(Component& c);
    void addRoot(std::unique_ptr<GameObject> go, int index = -1);
    std::unique_ptr<GameObject> removeRoot(GameObject& go);

    Engine* previous_ = nullptr;
    FrameClock* previousClock_ = nullptr;
    bool inFrame_ = false;
    Clock clock_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    struct Slot {
        Behaviour* behaviour;
    };
    std::vector<Slot> behaviours_;  // creation order; empty slots compacted after the frame
    std::size_t holes_ = 0;
    std::uint64_t nextOrder_ = 0;

    // The behaviours one per-frame callback goes to: started, enabled in an active object, and of a
    // class that overrides it; in creation order, removals leave holes until the frame ends.
    struct CallbackList {
        struct Entry {
            std::uint64_t order;
            Behaviour* behaviour;
        };
        std::vector<Entry> entries;
        std::size_t holes = 0;
        std::size_t cursor = 0;  // the entry being called while `running`
        bool running = false;
        void insert(Behaviour& b);
        void remove(Behaviour& b);
        void compact();
    };
    static constexpr std::uint8_t kSkipUpdate = 1, kSkipLateUpdate = 2, kSkipFixedUpdate = 4;
    CallbackList& listOf(std::uint8_t callback);
    template <class Call>
    void runCallbacks(CallbackList& list, const char* what, Call call);
    void skipPerFrame(Behaviour& b, std::uint8_t callback);
    CallbackList update_, lateUpdate_, fixedUpdate_;
    // Per-frame callbacks each class was seen not to override.
    std::unordered_map<std::type_index, std::uint8_t> skipByClass_;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::pair<Ref<Object>, Object*>> pendingDestroy_;
    struct TimedDestroy {
        Ref<Object> object;
        Object* raw;
        double due;
    };
    std::vector<TimedDestroy> timedDestroy_;
    RoutineScheduler routines_;
    InvokeScheduler invokes_;
    std::unique_ptr<Scenes> scenes_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
    bool tearingDown_ = false;
    std::uint64_t treeVersion_;
    std::uint64_t rectVersion_;
};

template <class T>
T& Engine::subsystem() {
    static_assert(std::is_base_of_v<Subsystem, T>);
    for (auto& [type, s] : subsystems_)
        if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
    subsystems_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>());
    return static_cast<T&>(*subsystems_.back().second);
}

template <class T>
T* Engine::findSubsystem() {
    for (auto& [type, s] : subsystems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
}

}  // namespace engine
