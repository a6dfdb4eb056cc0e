#pragma once

#include <memory>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"

namespace engine {

class Transform;

// A camera effect that draws through a material of its own. The material's shader is defined on
// first use with the effect's CPU pixel program; an unsupported shader leaves the effect copying
// its source (logged once), so no stale frame shows.
class StandardImageEffect : public Behaviour, public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) final;
    // The material the effect draws with; null when its shader cannot run here.
    Material* material();

protected:
    virtual std::string_view ShaderName() const = 0;
    virtual PixelProgram Program() const = 0;
    // Writes the fields into the material and draws; the default is one blit.
    virtual void Draw(RenderTexture& source, RenderTexture& destination, Material& material);

private:
    std::shared_ptr<Material> material_;
    bool warned_ = false;
};

class BlurOptimized : public StandardImageEffect {
public:
    int downsample = 1;
    float blurSize = 3;
    int blurIterations = 2;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/FastBlur"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

class Grayscale : public StandardImageEffect {
public:
    std::shared_ptr<Texture> textureRamp;
    float rampOffset = 0;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/Grayscale Effect"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

class NoiseAndGrain : public StandardImageEffect {
public:
    float intensityMultiplier = 0.25f;
    float generalIntensity = 0.5f;
    float blackIntensity = 1;
    float whiteIntensity = 1;
    float softness = 0.052f;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/NoiseAndGrain"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

// Rotates the picture inside an ellipse round `center`; the twirl turns evenly towards the
// centre, the vortex much more strongly near it.
class Twirl : public StandardImageEffect {
public:
    Vector2 radius{0.3f, 0.3f};
    Vector2 center{0.5f, 0.5f};
    float angle = 50;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/Twirl Effect"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

class Vortex : public Twirl {
protected:
    std::string_view ShaderName() const override { return "Hidden/Twist Effect"; }
    PixelProgram Program() const override;
};

// Operators: 0 simple Reinhard, 1 user curve, 2 Hable, 3 photographic, 4 optimised Hejl-Dawson,
// 5 adaptive Reinhard, 6 adaptive Reinhard with automatic white point.
class Tonemapping : public StandardImageEffect {
public:
    int type = 3;
    float exposureAdjustment = 1.5f;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/Tonemapper"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

class Fisheye : public StandardImageEffect {
public:
    float strengthX = 0.05f;
    float strengthY = 0.05f;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/FisheyeShader"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

class ScreenOverlay : public StandardImageEffect {
public:
    enum class OverlayBlendMode { Additive, ScreenBlend, Multiply, Overlay, AlphaBlend };
    OverlayBlendMode blendMode = OverlayBlendMode::Overlay;
    float intensity = 1;
    std::shared_ptr<Texture> texture;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/BlendModesOverlay"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

// Light streaks from `sunTransform` (its place seen by the camera on this object, else the
// screen's middle), added to the frame where it is bright.
class SunShafts : public StandardImageEffect {
public:
    Ref<Transform> sunTransform;
    Color sunColor{1, 1, 1, 1};
    float sunShaftIntensity = 1.15f;
    float maxRadius = 0.75f;
    void reflect(Reflector& r) override;

protected:
    std::string_view ShaderName() const override { return "Hidden/SunShaftsComposite"; }
    PixelProgram Program() const override;
    void Draw(RenderTexture& source, RenderTexture& destination, Material& material) override;
};

ENGINE_REGISTER_COMPONENT(BlurOptimized);
ENGINE_REGISTER_COMPONENT(Grayscale);
ENGINE_REGISTER_COMPONENT(NoiseAndGrain);
ENGINE_REGISTER_COMPONENT(Twirl);
ENGINE_REGISTER_COMPONENT(Vortex);
ENGINE_REGISTER_COMPONENT(Tonemapping);
ENGINE_REGISTER_COMPONENT(Fisheye);
ENGINE_REGISTER_COMPONENT(ScreenOverlay);
ENGINE_REGISTER_COMPONENT(SunShafts);

}  // namespace engine
