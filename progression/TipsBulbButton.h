#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}  // namespace engine

// Makes the head-up tips button flash early in the game (no account yet, or nothing unlocked past
// chapter 4): the first time its object is enabled, then every `duration` seconds. Once stopped by a
// disabling outside an investigation it does not start again.
class TipsBulbButton : public engine::Behaviour {
public:
    static constexpr int kLastEarlyUnlock = 40;

    engine::Ref<engine::Animator> anim;
    bool earlyStage = false;
    float duration = 60;
    bool flashEnabled = false;

    void PlayAnim();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

ENGINE_REGISTER_COMPONENT(TipsBulbButton);
