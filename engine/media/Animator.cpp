/*
 * Steps a controller's state machine and keeps the values its conditions read. Parameters of every
 * type share one float map: setters check name and type against the controller, getters read the
 * map directly. Rebind fills the map and enters the default state, so it has to follow a change of
 * controller. While state_ is -1 the animator is in no state, and Update does nothing.
 */
#include "engine/media/Animator.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/resources/AssetField.h"

namespace engine {

using PT = AnimatorController::ParameterType;

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    values_.clear();
    state_ = -1;
    stateTime_ = 0;
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_[p.name] = p.defaultValue;
    // A controller made in code may have no states yet: the animator then stays in none.
    if (controller_->defaultState >= 0 &&
        controller_->defaultState < static_cast<int>(controller_->states.size()))
        enter(controller_->defaultState);
}

// The caller must pass a valid index into the controller's states. Normalised time becomes
// seconds: 0.5 into a 0.4 s state starts at 0.2.
void Animator::enter(int state, float normalizedTime) {
    state_ = state;
    const float length = controller_ ? controller_->states[state].length : 0;
    stateTime_ = normalizedTime * length;
}

void Animator::setParameter(std::string_view name, float value, PT expected) {
    const auto* p = controller_ ? controller_->parameter(name) : nullptr;
    // Setting a parameter with the wrong type is treated like an unknown name: a warning, and the
    // old value stays.
    if (!p || p->type != expected) {
        Log::warning("animator parameter does not exist: " + std::string(name));
        return;
    }
    values_[std::string(name)] = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    setParameter(name, value ? 1.0f : 0.0f, PT::Bool);
}
void Animator::SetInteger(std::string_view name, int value) {
    setParameter(name, static_cast<float>(value), PT::Int);
}
void Animator::SetFloat(std::string_view name, float value) { setParameter(name, value, PT::Float); }
void Animator::SetTrigger(std::string_view name) { setParameter(name, 1.0f, PT::Trigger); }
void Animator::ResetTrigger(std::string_view name) { setParameter(name, 0.0f, PT::Trigger); }

bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
// Drops the fraction when the parameter is a float: 2.7 reads as 2.
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
// An unknown name reads as 0 without a warning, and so as false through GetBool.
float Animator::GetFloat(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0.0f : it->second;
}

bool Animator::HasState(std::string_view stateName) const {
    return controller_ && controller_->stateIndex(stateName) >= 0;
}

// The layer argument is ignored. Naming the current state restarts it at the given time.
void Animator::Play(std::string_view stateName, int, float normalizedTime) {
    const int index = controller_ ? controller_->stateIndex(stateName) : -1;
    if (index < 0) {
        Log::warning("animator has no state " + std::string(stateName));
        return;
    }
    enter(index, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    if (!controller_ || state_ < 0) return {};
    const auto& s = controller_->states[state_];
    // A zero-length state reports 1, finished, instead of dividing by zero.
    return {s.name, s.length, s.length > 0 ? stateTime_ / s.length : 1.0f, s.loop};
}

// True when every condition holds and any exit time has been reached; an empty condition list
// holds. Needs a controller and a valid state_, which Update checks first.
bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
    using M = AnimatorController::Mode;
    for (const auto& c : t.conditions) {
        const float v = GetFloat(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case M::If: ok = v != 0; break;
            case M::IfNot: ok = v == 0; break;
            case M::Equals: ok = v == c.threshold; break;
            case M::NotEqual: ok = v != c.threshold; break;
            case M::Greater: ok = v > c.threshold; break;
            case M::Less: ok = v < c.threshold; break;
        }
        if (!ok) return false;
    }
    if (t.exitTime) {
        const auto& s = controller_->states[state_];
        const float normalized = s.length > 0 ? stateTime_ / s.length : 1.0f;
        // An exit time of 0.9 on a 2 s state lets the transition through from 1.8 s on.
        if (normalized < *t.exitTime) return false;
    }
    return true;
}

void Animator::Update() {
    if (!controller_ || state_ < 0) return;
    const auto& s = controller_->states[state_];
    stateTime_ += Time::deltaTime() * speed * s.speed;
    // Clamping makes a finished state's normalised time exactly 1, so an exit time of 1 is met and
    // the state waits at its end until a transition applies.
    if (!s.loop && stateTime_ > s.length) stateTime_ = s.length;

    const auto* chosen = static_cast<const AnimatorController::Transition*>(nullptr);
    // Pass 0 looks only at any-state transitions, pass 1 only at those leaving the current state.
    // Within a pass, the controller's order decides.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        for (const auto& t : controller_->transitions) {
            const bool anyState = t.from < 0;
            if ((pass == 0) != anyState || (!anyState && t.from != state_)) continue;
            // Without this, an any-state transition that has only an exit time would keep
            // restarting its own target state.
            if (anyState && t.to == state_ && t.conditions.empty()) continue;
            if (conditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) return;
    // Only the chosen transition's triggers are reset; a trigger that no taken transition has read
    // stays set for later frames.
    for (const auto& c : chosen->conditions) {
        const auto* p = controller_->parameter(c.parameter);
        if (p && p->type == PT::Trigger) values_[c.parameter] = 0;
    }
    // The new state starts at time 0, and at most one transition is taken per update.
    enter(chosen->to);
}

void Animator::reflect(Reflector& r) {
    Behaviour::reflect(r);
    auto controller = controller_;
    r("controller", controller);
    // setController restarts the state machine, so it runs only when reading brought in a
    // different controller.
    if (r.reading() && controller != controller_) setController(controller);
    r("speed", speed);
}

void Animator::OnEnable() { Rebind(); }

}  // namespace engine
