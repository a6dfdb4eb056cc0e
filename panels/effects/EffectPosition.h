#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
}

// Nine screen anchors that effects take their places from (the sun shafts' sun, for one).
class EffectPosition : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> Left_Top, Center_Top, Right_Top, Left_Center, Center_Center,
        Right_Center, Left_Bottom, Center_Bottom, Right_Bottom;

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(EffectPosition);
