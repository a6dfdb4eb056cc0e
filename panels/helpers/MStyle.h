#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
}

// Pieces shown only for the other screen style (the style is always 0, so they stay hidden).
class MStyleDisplay : public engine::Behaviour {
public:
    void Start() override { Checking(); }
    void Checking();
};

// A piece moved 50 to the side for the other screen style.
class MStylePosition : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> self;
    bool rightSide = false;

    void Start() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(MStyleDisplay);
ENGINE_REGISTER_COMPONENT(MStylePosition);
