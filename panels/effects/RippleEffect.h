#pragma once

#include <array>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/media/AnimationCurve.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

// Rain drops falling on the screen: up to three rings at a time bend the picture and catch the light.
class RippleEffect : public engine::Behaviour, public engine::ImageEffect {
public:
    struct Droplet {
        engine::Vector2 position;  // screen fractions
        float time = 1000;         // seconds since it fell; a new droplet shows nothing

        void Reset(engine::Vector2 at) { position = at, time = 0; }
        void Update(float dt) { time += dt; }
        engine::Vector4 MakeShaderParameter(float aspect) const {
            return {position.x * aspect, position.y, time, 0};
        }
    };

    engine::AnimationCurve waveform;
    float refractionStrength = 0.5f;
    engine::Color reflectionColor{0.5f, 0.5f, 0.5f, 1};
    float reflectionStrength = 0.7f;
    float waveSpeed = 1.25f;
    float dropInterval = 0.5f;
    std::shared_ptr<engine::Shader> shader;
    std::array<Droplet, 3> droplets;
    std::shared_ptr<engine::Texture2D> gradTexture;
    std::shared_ptr<engine::Material> material;
    float timer = 0;
    int dropCount = 0;

    RippleEffect();
    void Emit();

    void Awake() override;
    void Update() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void reflect(engine::Reflector& r) override;

private:
    void UpdateShaderParameters();
    bool warned_ = false;
};

// Switches the main camera's ripple on while its object is active.
class riffeffect : public engine::Behaviour {
public:
    engine::Ref<RippleEffect> effect;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

ENGINE_REGISTER_COMPONENT(RippleEffect);
ENGINE_REGISTER_COMPONENT(riffeffect);
