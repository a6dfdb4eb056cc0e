#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/media/AnimatorController.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float length = 0;
    // Grows past 1 as a looping state repeats (its whole part counts the loops).
    float normalizedTime = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Runs a controller's states on game time: each frame update advances the current state by
// deltaTime × speed × the state's speed, then takes the first transition whose conditions hold
// (any-state transitions first); a trigger is used up by the transition that reads it.
// Re-enabling the animator starts it over from the default state with default parameters.
class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return controller_; }
    void setController(std::shared_ptr<AnimatorController> controller);

    float speed = 1;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Jumps to a state at a normalised time; unknown names are logged and ignored.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    bool HasState(std::string_view stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Back to the default state and default parameters.
    void Rebind();

    void reflect(Reflector& r) override;
    void OnEnable() override;
    void Update() override;

private:
    bool conditionsHold(const AnimatorController::Transition& t) const;
    void enter(int state, float normalizedTime = 0);
    void setParameter(std::string_view name, float value, AnimatorController::ParameterType expected);

    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, float, std::less<>> values_;
    int state_ = -1;
    float stateTime_ = 0;  // seconds in the current state
};

ENGINE_REGISTER_COMPONENT(Animator);

}  // namespace engine
