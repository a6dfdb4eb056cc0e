#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Animation;
}

// Loops one legacy clip; the gameplay host's map button stops it.
class PlayloopAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::Animation> an;
    bool play = false;
    std::string animation_name;

    void Start() override;
    void PlayAnimation();
    void StopAnimation();
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(PlayloopAnimation);
