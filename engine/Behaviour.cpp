/*
 * Drives a behaviour through its lifecycle and connects it to the engine's per-frame lists,
 * routines and delayed calls. Activity changes arrive through becameActive, becameInactive and
 * setEnabled, which use awoken_, enabled_ and enableCalled_ to decide which callbacks are due. The
 * enable and disable callbacks run after markEnabled has updated the engine, and their exceptions
 * are logged instead of passed on. Calls by name are checked against a method table shared by the
 * instances of a class before they are scheduled.
 */
#include "engine/Behaviour.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
std::string describe(const Component& c) {
    std::string_view type = ComponentRegistry::nameOf(c);
    std::string out = type.empty() ? std::string("behaviour") : std::string(type);
    if (c.gameObject()) out += " on '" + c.gameObject()->path() + "'";
    return out;
}
}  // namespace detail

// The per-class tables of bound names: type information, built once per class on first use.
class MethodRegistry {
public:
    static const MethodTable& of(const Behaviour& b) {
        static std::unordered_map<std::type_index, std::unique_ptr<MethodTable>> tables;
        // typeid looks at the object's dynamic class, so a derived class gets its own table,
        // filled through the first instance that asks.
        auto& slot = tables[std::type_index(typeid(b))];
        if (!slot) {
            slot = std::make_unique<MethodTable>();
            MethodBinder binder(*slot);
            const_cast<Behaviour&>(b).bindMethods(binder);
        }
        return *slot;
    }
};

Behaviour::~Behaviour() {
    // The largest size_t marks a behaviour that holds no slot, so there is nothing to unregister.
    if (slot_ != static_cast<std::size_t>(-1) && gameObject())
        gameObject()->engine_->unregisterBehaviour(*this);
}

// Reached only through the engine's per-frame calls, for behaviours that do not override them.
void Behaviour::Update() {
    // Running this base body is itself the sign that the class has no override, so the engine is
    // told to skip the call.
    if (gameObject()) gameObject()->engine_->skipPerFrame(*this, Engine::kSkipUpdate);
}
void Behaviour::LateUpdate() {
    if (gameObject()) gameObject()->engine_->skipPerFrame(*this, Engine::kSkipLateUpdate);
}
void Behaviour::FixedUpdate() {
    if (gameObject()) gameObject()->engine_->skipPerFrame(*this, Engine::kSkipFixedUpdate);
}

void Behaviour::markEnabled(bool called) {
    // The flag changes first, so refreshSlot and liveChanged run with the new state already in
    // place.
    enableCalled_ = called;
    if (!gameObject()) return;
    Engine& engine = *gameObject()->engine_;
    engine.refreshSlot(*this);
    liveChanged(engine, called);
}

void Behaviour::markStarted() {
    started_ = true;
    if (gameObject()) gameObject()->engine_->refreshSlot(*this);
}

const MethodTable& Behaviour::methods() const { return MethodRegistry::of(*this); }

void Behaviour::attached() { gameObject()->engine_->registerBehaviour(*this); }

void Behaviour::detaching() {
    Engine& e = *gameObject()->engine_;
    e.routines().stopAllOf(*this);
    e.invokes().forget(*this);
    e.unregisterBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// Stops exceptions at the callback, so the caller's remaining steps still happen: after a throwing
// Awake, becameActive still goes on to OnEnable.
template <class Fn>
static void guarded(Behaviour& b, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of " + detail::describe(b) + " threw: " + e.what());
    } catch (...) {
        Log::error(std::string(what) + " of " + detail::describe(b) + " threw");
    }
}

void Behaviour::becameActive() {
    if (!awoken_) {
        // Set before the call, so neither a throwing Awake nor a nested activation runs it twice.
        awoken_ = true;
        guarded(*this, "Awake", [this] { Awake(); });
    }
    // Tested after Awake because Awake may change the answer: if it calls setEnabled(false),
    // enabled_ is false here and OnEnable is not called.
    if (enabled_ && !enableCalled_ && gameObject()->activeInHierarchy()) {
        markEnabled(true);
        guarded(*this, "OnEnable", [this] { OnEnable(); });
        // started_ stays false until markStarted, so a behaviour disabled before its Start is
        // queued again when it is next enabled.
        if (!started_) gameObject()->engine_->queueStart(*this);
    }
}

void Behaviour::becameInactive() {
    if (enableCalled_) {
        markEnabled(false);
        guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
    // Outside the check above because a disabled behaviour can still have routines running, and
    // these must end with the object's activity.
    gameObject()->engine_->routines().stopAllOf(*this);
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag is stored; becameActive reads it when the object is
    // activated.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (enabled) {
        becameActive();
    } else if (enableCalled_) {
        // Unlike becameInactive, this leaves the behaviour's routines running.
        markEnabled(false);
        guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!routine) return {};
    // Only the object's activity counts here, so a disabled behaviour may still start routines.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::error("StartCoroutine: " + detail::describe(*this) +
                   " is not active; the routine does not start");
        return {};
    }
    return gameObject()->engine_->routines().start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
    if (gameObject()) gameObject()->engine_->routines().stop(routine);
}

void Behaviour::StopAllCoroutines() {
    if (gameObject()) gameObject()->engine_->routines().stopAllOf(*this);
}

void Behaviour::Invoke(std::string_view method, float delay) { scheduleCall(method, delay, 0); }

void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    // Written as a negation so that NaN is rejected along with zero and negative rates; 0 is what
    // Invoke passes for a single call.
    if (!(repeatRate > 0)) {
        Log::error("InvokeRepeating: repeat rate of '" + std::string(method) + "' must be above 0");
        return;
    }
    scheduleCall(method, delay, repeatRate);
}

void Behaviour::scheduleCall(std::string_view method, float delay, float repeatRate) {
    const MethodTable& table = methods();
    auto it = table.find(method);
    // A method bound with an argument is refused as well, since a delayed call has no value to
    // pass.
    if (it == table.end() || it->second.argType) {
        Log::error("Invoke: '" + std::string(method) + "' is not a bound method without arguments of " +
                   detail::describe(*this));
        return;
    }
    Engine& e = *gameObject()->engine_;
    // Negative delays count as 0: at time 12.5 a delay of 2 gives 14.5, and a delay of -1 gives
    // 12.5.
    const double at = e.clock().time + (delay > 0 ? delay : 0);
    e.invokes().add(*this, method, at, repeatRate);
}

void Behaviour::CancelInvoke() { gameObject()->engine_->invokes().cancel(*this, {}); }
void Behaviour::CancelInvoke(std::string_view method) {
    // An empty name is how the overload without arguments asks for everything, so it is held back
    // here and cancels nothing.
    if (!method.empty()) gameObject()->engine_->invokes().cancel(*this, method);
}
bool Behaviour::IsInvoking() const { return gameObject()->engine_->invokes().isInvoking(*this, {}); }
bool Behaviour::IsInvoking(std::string_view method) const {
    return !method.empty() && gameObject()->engine_->invokes().isInvoking(*this, method);
}

bool Behaviour::SendMessage(std::string_view method) { return gameObject()->SendMessage(method); }

}  // namespace engine
