#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/media/AnimationCurve.h"

namespace engine {
class Light;
}

// Drives its light's intensity along a curve once each time it is enabled, as a flash dies down.
class ExplosionsLightCurves : public engine::Behaviour {
public:
    engine::AnimationCurve LightCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float GraphTimeMultiplier = 1;
    float GraphIntensityMultiplier = 1;
    bool canUpdate = false;
    float startTime = 0;
    engine::Ref<engine::Light> lightSource;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ExplosionsLightCurves);
