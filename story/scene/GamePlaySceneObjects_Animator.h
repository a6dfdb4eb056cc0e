#pragma once

#include <vector>

#include "story/scene/GamePlaySceneObjects.h"

namespace engine {
class Animator;
}

// A holder of animations; a click does nothing.
class GamePlayScene_Animator : public GamePlaySceneObjects {
public:
    std::vector<engine::Ref<engine::Animator>> animatedObjects;

    void Init() override;
    // "5"; id; shown flag.
    std::string GetSaveData() override { return BaseRecord(); }
    void ButtonOnClick() override {}
    void SetCurrentState(bool isActive);
    // Plays the state "1" on every animator.
    void PlayAllAnimation();
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(GamePlayScene_Animator);
