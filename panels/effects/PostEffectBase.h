#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

// A camera effect of the game's own that draws through a material made from `shader`.
class PostEffectBase : public engine::Behaviour, public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> shader;

    // Made on first use; none when the shader is none or cannot run here.
    engine::Material* _Material();
    static std::shared_ptr<engine::Material> GetMaterial(const std::shared_ptr<engine::Shader>& shader);

    void reflect(engine::Reflector& r) override;

protected:
    // Draws the source unchanged when there is no material (logged once), so no stale frame shows.
    bool CopyWithoutMaterial(engine::RenderTexture& source, engine::RenderTexture& destination);

private:
    std::shared_ptr<engine::Material> material_;
    bool warned_ = false;
};

// Rings of a water drop spreading from the middle of the screen, tinted by `color`.
class ShuiDiEffect : public PostEffectBase {
public:
    float distanceFactor = 60;
    float timeFactor = -30;
    float totaFactor = 1;
    float waveWidth = 0.3f;
    float waveSpeed = 0.3f;
    engine::Color color{1, 1, 1, 1};
    float waveStartTime = 0;

    void Awake() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void reflect(engine::Reflector& r) override;
    // The ring's distance from the middle this frame: 0 up to 1.5, then a new wave.
    float CurrentWave();
};

ENGINE_REGISTER_COMPONENT(ShuiDiEffect);
