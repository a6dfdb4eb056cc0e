#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class RectTransform;
}

// A blood trickle: the first time it is shown its picture grows downwards from nothing to its full
// height, in steps of `bloodDropSpeed` every 0.1 s; later showings leave it as it is.
class S1C6BloodDropObjectEffect : public engine::Behaviour {
public:
    float bloodDropSpeed = 0;
    float originalHeight = 0;
    engine::Ref<engine::RectTransform> rectSize;
    float waitSecs = 0.1f;
    engine::Vector2 editDelta;
    bool played = false;

    void Awake() override;
    void OnEnable() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Routine DropBlood();
};

ENGINE_REGISTER_COMPONENT(S1C6BloodDropObjectEffect);
