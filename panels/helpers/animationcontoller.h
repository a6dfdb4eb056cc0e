#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
}

// An animation advanced by taps in three bursts, each slower than the last, firing story triggers
// after the first two; the fourth tap and every later one fire "126" and the end trigger.
class animationcontoller : public engine::Behaviour {
public:
    // The name of the scene object whose animator is driven.
    static constexpr const char* kAnimatorObject = "00_003_3 (runcontrol)";

    engine::Ref<engine::Animator> _anim;
    bool pause = false;
    std::string endTriggerID;
    int count = 0;

    void Start() override;
    // For a button of the scene.
    void click();
    void reflect(engine::Reflector& r) override;

private:
    engine::Routine Speed(int burst);
    void SetSpeed(float speed);
    bool warned_ = false;
};

ENGINE_REGISTER_COMPONENT(animationcontoller);
