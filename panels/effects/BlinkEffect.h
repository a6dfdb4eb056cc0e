#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/media/AnimationCurve.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"

namespace PostProcess {

// Eyelids closing over the camera and opening again; counts blinks and fires a trigger list after
// the chosen number.
class BlinkEffect : public engine::Behaviour, public engine::ImageEffect {
public:
    enum class State { FadingIn = 0, FadingOut = 1, WaitingForFadeOut = 2, Idle = 3 };

    std::shared_ptr<engine::Shader> standard, curved;
    float smoothness = 0.96f;
    float curvature = 1.0f;
    float time = 0;
    float fadeOutDelay = 0;
    float fadeInTime = 1, fadeOutTime = 1;
    engine::AnimationCurve fadeInCurve, fadeOutCurve;
    std::shared_ptr<engine::Material> material, materialCurved;
    float localTime = 0;
    State state = State::Idle;
    bool inAndOut = false;
    std::function<void()> onFadeInComplete, onFadeOutComplete;
    std::string afterTrigger;
    int blinkNumbers = 0;
    int blinkCount = 0;
    float delayTimeToTrigger = 0.001f;

    void Blink(std::function<void()> onComplete = {}, std::function<void()> onFadeInComplete = {});
    void FadeIn(std::function<void()> onComplete = {});
    void FadeOut(std::function<void()> onComplete = {});
    void SetBlinkAttributes(std::string triggerID, int blink_count, float delayTriggerDuration);
    void AfterBlinkEffect();

    void Awake() override;
    void Update() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void reflect(engine::Reflector& r) override;
    void bindMethods(engine::MethodBinder& m) override;
};

}  // namespace PostProcess

// A one-shot request from scene data or an animation: blink the main camera's eyes.
class blink : public engine::Behaviour {
public:
    bool blink1 = false;
    std::string afterTriggerID;
    int blinkNum = 0;
    float delaySecs = 0.001f;
    engine::Ref<PostProcess::BlinkEffect> be;

    void blinked();
    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

// A box blur at a reduced size, in as many passes as `Iterations`.
class BoxBlur : public engine::Behaviour, public engine::ImageEffect {
public:
    std::shared_ptr<engine::Material> BlurMaterial;
    int Iterations = 1;
    int DownRes = 0;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void reflect(engine::Reflector& r) override;
};

// Draws the frame through a material of the scene's choosing.
class CustomImageEffect : public engine::Behaviour, public engine::ImageEffect {
public:
    std::shared_ptr<engine::Material> EffectMaterial;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void reflect(engine::Reflector& r) override;
};

namespace PostProcess {
ENGINE_REGISTER_COMPONENT(BlinkEffect);
}
ENGINE_REGISTER_COMPONENT(blink);
ENGINE_REGISTER_COMPONENT(BoxBlur);
ENGINE_REGISTER_COMPONENT(CustomImageEffect);
