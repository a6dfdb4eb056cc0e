/*
 * Draws blinking eyelids over the camera picture, and holds two simpler image effects that pass
 * the frame through a material. The blink is a small state machine: Blink, FadeIn or FadeOut sets
 * the state, Update turns elapsed time into a closing amount through a curve, and OnRenderImage
 * hands that amount to the shader program. At the end of a blink Update schedules
 * AfterBlinkEffect, which counts blinks and fires a trigger list when enough have passed. The
 * separate `blink` component finds the effect on the main camera and starts it from a flag.
 */
#include "panels/effects/BlinkEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Methods.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderField.h"
#include "engine/resources/AssetField.h"
#include "story/GamePlay_StorySceneHandler.h"

namespace PostProcess {
namespace {

constexpr char kStandard[] = "Hidden/Image Effects/Blink";
constexpr char kCurved[] = "Hidden/Image Effects/Blink Curved";

// Two lids closing from top and bottom: "_LocalTime" + 0.3 is how far they have closed (1 shut);
// "_Smoothness" softens the lids' edges; "_Curvature" bends them.
engine::Color BlinkProgram(const engine::ShaderContext& c) {
    const float closed = std::clamp(c.material.GetFloat("_LocalTime") + 0.3f, 0.0f, 1.0f);
    // Undoes the scaling done in OnRenderImage, leaving a tenth of the smoothness: 0.5 arrives as
    // 42.4 and gives 0.05. The lower bound keeps the division below away from zero.
    const float soft = std::max(0.001f, (80 - c.material.GetFloat("_Smoothness")) / 75.2f * 0.1f);
    // Zero in the middle column and largest at the left and right borders, so a positive curvature
    // leaves the sides more open than the centre.
    const float bend = c.material.GetFloat("_Curvature") * (c.u - 0.5f) * (c.u - 0.5f);
    const float fromEdge = std::min(c.v, 1 - c.v) + bend;
    const float lid = closed * 0.5f;  // each lid covers half the screen when shut
    // Half closed, the lid edge is at 0.25. With a softness of 0.05 the picture is black up to
    // 0.225 from the border and fully visible from 0.275.
    const float open = std::clamp((fromEdge - lid) / soft + 0.5f, 0.0f, 1.0f);
    const engine::Color s = c.source->sample(c.u, c.v);
    // Without this case the middle row would still be half lit when shut, since distance and lid
    // are both 0.5 there and the formula gives 0.5.
    if (closed >= 1) return {0, 0, 0, s.a};
    return {s.r * open, s.g * open, s.b * open, s.a};
}

float LastKeyTime(const engine::AnimationCurve& curve) {
    return curve.keys().empty() ? 0 : curve.keys().back().time;
}

}  // namespace

void BlinkEffect::Awake() {
    standard = engine::Shader::Find(kStandard);
    curved = engine::Shader::Find(kCurved);
    // The program is defined only if the shader has none yet, so an existing definition is kept
    // when another effect wakes.
    if (!standard->program()) engine::Shader::Define(kStandard, 1, BlinkProgram);
    if (!curved->program()) engine::Shader::Define(kCurved, 1, BlinkProgram);
    // The lids shut within 0.0459 s and open again over 0.829 s. The last key of each curve also
    // sets how long its fade lasts.
    fadeInCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.0459f, 1, 0, 0}});
    fadeOutCurve = engine::AnimationCurve({{0, 1, 0, 0}, {0.829f, 0, 0, 0}});
    material = std::make_shared<engine::Material>(standard);
    materialCurved = std::make_shared<engine::Material>(curved);
}

// Starts a full blink from open lids. The first callback is ignored; the empty function stored
// instead serves as a mark, since Update only asks whether one is set before it schedules
// AfterBlinkEffect.
void BlinkEffect::Blink(std::function<void()>, std::function<void()> fadeInDone) {
    inAndOut = true;
    // Whatever the caller hands in, the end of the fade-out counts the blink.
    onFadeOutComplete = [] {};
    onFadeInComplete = std::move(fadeInDone);
    time = localTime = 0;
    fadeInTime = LastKeyTime(fadeInCurve);
    fadeOutTime = LastKeyTime(fadeOutCurve);
    state = State::FadingIn;
}

void BlinkEffect::FadeIn(std::function<void()> onComplete) {
    onFadeInComplete = std::move(onComplete);
    onFadeOutComplete = nullptr;
    inAndOut = false;
    fadeInTime = LastKeyTime(fadeInCurve);
    time = localTime = 0;
    state = State::FadingIn;
}

void BlinkEffect::FadeOut(std::function<void()> onComplete) {
    onFadeInComplete = nullptr;
    onFadeOutComplete = std::move(onComplete);
    inAndOut = false;
    fadeOutTime = LastKeyTime(fadeOutCurve);
    // Opening starts from shut lids, whatever the picture showed before.
    time = 1;
    localTime = 0;
    state = State::FadingOut;
}

void BlinkEffect::SetBlinkAttributes(std::string triggerID, int blink_count, float delayTriggerDuration) {
    afterTrigger = std::move(triggerID);
    blinkNumbers = blink_count;
    delayTimeToTrigger = delayTriggerDuration;
}

// Runs once for each finished blink. With blinkNumbers at 3, the first two calls only count, and
// the third clears the count and fires the list; at 1 or less every blink fires it. Nothing here
// starts the next blink.
void BlinkEffect::AfterBlinkEffect() {
    ++blinkCount;
    if (blinkCount < blinkNumbers) return;
    blinkCount = 0;
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(afterTrigger);
    else
        engine::Log::warning("blink: no story handler; trigger list '" + afterTrigger + "' not fired");
}

void BlinkEffect::Update() {
    if (state == State::Idle) return;
    localTime += engine::Time::deltaTime();
    switch (state) {
        case State::FadingIn:
            time = fadeInCurve.Evaluate(localTime);
            if (localTime > fadeInTime) {
                time = 1;
                localTime = 0;
                // The lids stay shut while waiting, because the closing amount keeps the 1 set
                // above. A lone FadeIn goes idle with them shut.
                state = !inAndOut           ? State::Idle
                        : fadeOutDelay == 0 ? State::FadingOut
                                            : State::WaitingForFadeOut;
                // The callback runs after the new state is set and is taken out of its slot first,
                // so it may start another fade without having its state or callback overwritten.
                if (auto done = std::exchange(onFadeInComplete, nullptr)) done();
            }
            break;
        case State::WaitingForFadeOut:
            if (localTime > fadeOutDelay) {
                localTime = 0;
                state = State::FadingOut;
            }
            break;
        case State::FadingOut:
            time = fadeOutCurve.Evaluate(localTime);
            if (localTime > fadeOutTime) {
                time = 0;
                localTime = 0;
                state = State::Idle;
                if (onFadeOutComplete) {
                    engine::Log::info("INVOKE AFTERTIRGGER");
                    Invoke("AfterBlinkEffect", delayTimeToTrigger);
                    onFadeOutComplete = nullptr;
                }
            }
            break;
        case State::Idle: break;
    }
}

void BlinkEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    const bool flat = std::abs(curvature) < 1e-5f;
    engine::Material* m = flat ? material.get() : materialCurved.get();
    if (!m) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    if (!flat) m->SetFloat("_Curvature", curvature * 0.297f);
    // The program adds the 0.3 back, so it works with exactly the closing amount from Update.
    m->SetFloat("_LocalTime", time - 0.3f);
    m->SetFloat("_Smoothness", smoothness * -75.2f + 80);
    engine::Graphics::Blit(source, destination, *m);
}

void BlinkEffect::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("smoothness", smoothness);
    r("curvature", curvature);
    r("fadeOutDelay", fadeOutDelay);
}

void BlinkEffect::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    // Update invokes the method by this string, so the two names must stay the same.
    m("AfterBlinkEffect", &BlinkEffect::AfterBlinkEffect);
}

}  // namespace PostProcess

void blink::blinked() {
    if (!be) return;
    // The trigger and the count must be set before the blink starts, as its end uses them.
    be->SetBlinkAttributes(afterTriggerID, blinkNum, delaySecs);
    be->Blink();
}

void blink::Start() {
    if (auto* camera = engine::GameObject::Find("Main Camera"))
        be = camera->GetComponent<PostProcess::BlinkEffect>();
    if (!be) engine::Log::warning(gameObject()->name + ": no blink effect on the main camera");
}

void blink::Update() {
    // The flag works as a one-shot switch: setting it asks for one blink, and it is cleared in the
    // same frame.
    if (!blink1) return;
    blinked();
    blink1 = false;
    engine::Log::info(std::string("BLINK CALLED WITH ") + (blink1 ? "True" : "False"));
}

void blink::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("blink1", blink1);
    r("afterTriggerID", afterTriggerID);
    r("blinkNum", blinkNum);
    r("delaySecs", delaySecs);
}

void BoxBlur::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    // Each step halves both sides: 2 turns 1920 x 1080 into 480 x 270. The clamp keeps negative or
    // very large values from making an invalid shift.
    const int shift = std::clamp(DownRes, 0, 16);
    // Never under one pixel, however far it scales down.
    const int w = std::max(1, source.width() >> shift), h = std::max(1, source.height() >> shift);
    auto current = engine::RenderTexture::GetTemporary(w, h);
    engine::Graphics::Blit(source, *current);
    // Each pass reads one buffer and writes a fresh one, then gives the old one back, so a single
    // buffer is held between passes and released after the final copy. With no iterations the
    // picture is only scaled down and up again.
    for (int i = 0; i < Iterations; ++i) {
        auto next = engine::RenderTexture::GetTemporary(w, h);
        if (BlurMaterial)
            engine::Graphics::Blit(*current, *next, *BlurMaterial);
        else
            engine::Graphics::Blit(*current, *next);
        engine::RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    engine::Graphics::Blit(*current, destination);
    engine::RenderTexture::ReleaseTemporary(current);
}

void BoxBlur::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("BlurMaterial", BlurMaterial);
    r("Iterations", Iterations);
    r("DownRes", DownRes);
}

void CustomImageEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    // Without a material it draws nothing of its own; the frame passes unchanged.
    if (EffectMaterial)
        engine::Graphics::Blit(source, destination, *EffectMaterial);
    else
        engine::Graphics::Blit(source, destination);
}

void CustomImageEffect::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("EffectMaterial", EffectMaterial);
}
