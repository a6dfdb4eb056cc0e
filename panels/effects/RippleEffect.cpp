/*
 * Bends the camera picture with up to three overlapping drop rings. Awake bakes the waveform into
 * a texture and makes the material; Update emits drops on a timer, ages them and sends their state
 * to the material; OnRenderImage then draws with it. The pixel program sums the rings' heights and
 * directions to shift and brighten each pixel. A second component switches the main camera's
 * ripple on and off along with itself.
 */
#include "panels/effects/RippleEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ShaderField.h"
#include "panels/effects/PostEffectBase.h"

namespace {

constexpr char kRippleShader[] = "Hidden/Ripple";
constexpr int kGradientWidth = 2048;

// Each ring's height is read from the baked waveform at the time since the ring passed the pixel (0.5
// is flat water). The heights bend the picture along the rings and brighten it towards the reflection.
engine::Color RippleProgram(const engine::ShaderContext& c) {
    const auto& m = c.material;
    const auto wave = m.GetTexture("_GradTex");
    const engine::Vector4 p1 = m.GetVector("_Params1"), p2 = m.GetVector("_Params2");
    const float aspect = p1.x > 0 ? p1.x : 1;
    // Distances are measured with x stretched by the aspect, so rings come out round.
    const float x = c.u * aspect, y = c.v;
    float dx = 0, dy = 0, height = 0;
    if (wave)
        for (const char* name : {"_Drop1", "_Drop2", "_Drop3"}) {
            const engine::Vector4 d = m.GetVector(name);
            const float ox = x - d.x, oy = y - d.y;
            const float dist = std::sqrt(ox * ox + oy * oy);
            // p1.z is 1 / waveSpeed, so this subtracts the ring's travel time. With a speed of
            // 1.25, a pixel 0.5 away and d.z at 0.6, the phase is 0.6 - 0.4 = 0.2.
            const float phase = d.z - dist * p1.z;
            // Below 0 the ring has not arrived, and above 1 the baked waveform is over. The dist
            // test prevents a division by zero at the drop's own centre.
            if (phase < 0 || phase > 1 || dist <= 0) continue;
            // Alpha is the channel to read because the texture is made as Alpha8.
            const float h = wave->sample(phase, 0.5f).a - 0.5f;
            dx += ox / dist * h, dy += oy / dist * h, height += h;
        }
    const float bend = p2.z * 0.05f;
    // p2.y is 1 / aspect and turns the stretched x offset back into picture coordinates.
    const engine::Color s = c.source->sample(c.u - dx * bend * p2.y, c.v - dy * bend);
    const engine::Color r = m.GetColor("_Reflection");
    // The clamp lets only raised water shine: a height of 0.3 with a strength of 0.5 blends in
    // 0.15 of the reflection colour, while a trough adds nothing.
    const float glint = std::clamp(height, 0.0f, 1.0f) * p2.w;
    return {s.r + (r.r - s.r) * glint, s.g + (r.g - s.g) * glint, s.b + (r.b - s.b) * glint, s.a};
}

// Swings round 0.5 that shrink from a first peak of 1 to almost nothing. The first and last keys
// are both 0.5, so a ring starts and ends on flat water.
engine::AnimationCurve DefaultWaveform() {
    return engine::AnimationCurve({{0, 0.5f, 0, 0},
                                   {0.05f, 1, 0, 0},
                                   {0.15f, 0.1f, 0, 0},
                                   {0.25f, 0.8f, 0, 0},
                                   {0.35f, 0.3f, 0, 0},
                                   {0.45f, 0.6f, 0, 0},
                                   {0.55f, 0.4f, 0, 0},
                                   {0.65f, 0.55f, 0, 0},
                                   {0.75f, 0.46f, 0, 0},
                                   {0.85f, 0.52f, 0, 0},
                                   {0.99f, 0.5f, 0, 0}});
}

}  // namespace

RippleEffect::RippleEffect() : waveform(DefaultWaveform()) {}

void RippleEffect::Awake() {
    droplets = {};
    // Baked once, so the pixel program reads a texel instead of walking the curve.
    gradTexture =
        std::make_shared<engine::Texture2D>(kGradientWidth, 1, engine::TextureFormat::Alpha8, false);
    // Clamping keeps a phase near 1 from blending with the waveform's start.
    gradTexture->wrapMode = engine::TextureWrapMode::Clamp;
    gradTexture->filterMode = engine::FilterMode::Bilinear;
    for (int i = 0; i < kGradientWidth; ++i) {
        const float w = waveform.Evaluate(static_cast<float>(i) / kGradientWidth);
        gradTexture->SetPixel(i, 0, {w, w, w, w});
    }
    gradTexture->Apply();
    if (shader && shader->name() == kRippleShader && !shader->program())
        engine::Shader::Define(kRippleShader, 1, RippleProgram);
    material = PostEffectBase::GetMaterial(shader);
    // Set once, since the baked waveform stays the same. A later change to `waveform` shows only
    // after Awake bakes it again.
    if (material) material->SetTexture("_GradTex", gradTexture);
    UpdateShaderParameters();
}

void RippleEffect::Emit() {
    const float x = engine::Random::Range(0.0f, 1.0f);
    const float y = engine::Random::Range(0.0f, 1.0f);
    // Slots are reused in turn, so a fourth drop replaces the oldest even if its ring is still
    // spreading.
    droplets[static_cast<std::size_t>(dropCount % 3)].Reset({x, y});
    ++dropCount;
}

void RippleEffect::Update() {
    const float dt = engine::Time::deltaTime();
    // An interval of 0 or less stops the timed drops, and also keeps the loop below from running
    // forever by subtracting nothing.
    if (dropInterval > 0) {
        timer += dt;
        // A long frame catches up: with an interval of 0.5 and a timer at 1.2, two drops fall and
        // 0.2 carries over.
        while (timer > dropInterval) {
            Emit();
            timer -= dropInterval;
        }
    }
    // Ageing comes before the upload, so the material gets this frame's state, including drops
    // emitted just above.
    for (auto& d : droplets) d.Update(dt);
    UpdateShaderParameters();
}

void RippleEffect::UpdateShaderParameters() {
    if (!material) return;
    const auto* camera = gameObject()->GetComponent<engine::Camera>();
    const float a = camera ? camera->aspect() : 1;
    material->SetVector("_Drop1", droplets[0].MakeShaderParameter(a));
    material->SetVector("_Drop2", droplets[1].MakeShaderParameter(a));
    material->SetVector("_Drop3", droplets[2].MakeShaderParameter(a));
    material->SetColor("_Reflection", reflectionColor);
    // A waveSpeed of 0 sends 0, which removes distance from the phase, so a drop's wave has the
    // same phase everywhere.
    material->SetVector("_Params1", {a, 1, waveSpeed != 0 ? 1 / waveSpeed : 0, 0});
    material->SetVector("_Params2", {1, 1 / a, refractionStrength, reflectionStrength});
}

void RippleEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (material) {
        engine::Graphics::Blit(source, destination, *material);
        return;
    }
    // The warning is given once, but the plain copy below runs for each frame without a material.
    if (!warned_) {
        warned_ = true;
        engine::Log::warning(gameObject()->name +
                             ": the ripple has no usable shader; the frame shows unchanged");
    }
    engine::Graphics::Blit(source, destination);
}

void RippleEffect::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("refractionStrength", refractionStrength);
    r("reflectionColor", reflectionColor);
    r("reflectionStrength", reflectionStrength);
    r("waveSpeed", waveSpeed);
    r("dropInterval", dropInterval);
    r("shader", shader);
}

// Looks the ripple up by the camera object's name and switches it on here, because an OnEnable
// that runs before this has no `effect` yet.
void riffeffect::Start() {
    if (auto* camera = engine::GameObject::Find("Main Camera")) effect = camera->GetComponent<RippleEffect>();
    if (!effect) {
        engine::Log::warning(gameObject()->name + ": no ripple effect on the main camera");
        return;
    }
    effect->setEnabled(true);
}

// Start runs once; coming back after a disable switches the ripple on again.
void riffeffect::OnEnable() {
    if (effect) effect->setEnabled(true);
}

// Does nothing if no ripple was found.
void riffeffect::OnDisable() {
    if (effect) effect->setEnabled(false);
}
