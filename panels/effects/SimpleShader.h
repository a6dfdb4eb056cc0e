#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

// Tone settings of its picture, each applied once when scene data or an animation asks for it.
class SimpleShader : public engine::Behaviour {
public:
    bool setIntensity = false;
    float Intensity = 0;
    bool setSaturation = false;
    float Saturation = 1;
    bool setContrast = false;
    float Contrast = 1;
    bool SetToneColor = false;
    engine::Color ToneColor = engine::Color::white();

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(SimpleShader);
