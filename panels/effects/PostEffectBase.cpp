/*
 * Gives screen effects a lazily made material and a fallback copy, and builds a spreading water
 * ring on top of them. Each rendered frame works out the ring's distance from the clock, then
 * either copies the source unchanged or sends the settings to the material and draws with it. The
 * pixel program reads those settings by the same property names.
 */
#include "panels/effects/PostEffectBase.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/ShaderField.h"

namespace {

constexpr char kShuiDiShader[] = "Hidden/ShuiDi";

// Displaces the picture along rings round the middle and tints the ring band.
engine::Color ShuiDiProgram(const engine::ShaderContext& c) {
    const auto& m = c.material;
    const float aspect =
        c.source->height() > 0 ? static_cast<float>(c.source->width()) / c.source->height() : 1;
    // Stretching the horizontal offset by the aspect makes equal distances form circles on a wide
    // picture instead of ellipses.
    const float dx = (c.u - 0.5f) * aspect, dy = c.v - 0.5f;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float band = dist - m.GetFloat("_curwaveDistance");
    const float width = m.GetFloat("_waveWidth");
    // Outside the band the pixel is left alone. The test on dist also protects the divisions by it
    // below, at the exact middle.
    if (width <= 0 || std::abs(band) >= width || dist <= 0) return c.source->sample(c.u, c.v);
    // Full strength on the ring, fading to none at its edges: dist 0.5 with the ring at 0.35 and a
    // width of 0.3 gives 0.5, hence a tint factor of 0.1.
    const float weight = 1 - std::abs(band) / width;
    const float wave =
        std::sin(dist * m.GetFloat("_distanceFactor") + engine::Time::time() * m.GetFloat("_timeFactor"));
    const float push = wave * m.GetFloat("_totaFactor") * 0.01f * weight;
    const engine::Color s = c.source->sample(c.u + dx / dist * push, c.v + dy / dist * push);
    const engine::Color tint = m.GetColor("_MainColor");
    const float k = 0.2f * weight;
    return {s.r + tint.r * k, s.g + tint.g * k, s.b + tint.b * k, s.a};
}

}  // namespace

std::shared_ptr<engine::Material> PostEffectBase::GetMaterial(const std::shared_ptr<engine::Shader>& shader) {
    if (!shader || !shader->isSupported) return nullptr;
    auto material = std::make_shared<engine::Material>(shader);
    material->hideFlags = engine::HideFlags::DontSave;
    return material;
}

// A failed attempt is tried again on the next call, so a shader assigned later is picked up. Once
// a material exists, replacing `shader` does not rebuild it.
engine::Material* PostEffectBase::_Material() {
    if (!material_) material_ = GetMaterial(shader);
    return material_.get();
}

// True means the frame has already been drawn and the caller must stop there.
bool PostEffectBase::CopyWithoutMaterial(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (_Material()) return false;
    if (!warned_) {
        warned_ = true;
        engine::Log::warning(gameObject()->name +
                             ": a screen effect has no usable shader; the frame shows unchanged");
    }
    engine::Graphics::Blit(source, destination);
    return true;
}

void PostEffectBase::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("shader", shader);
}

void ShuiDiEffect::Awake() {
    if (shader && shader->name() == kShuiDiShader && !shader->program())
        engine::Shader::Define(kShuiDiShader, 1, ShuiDiProgram);
}

float ShuiDiEffect::CurrentWave() {
    // At the default speed of 0.3 a ring needs 5 seconds to reach 1.5.
    const float wave = (engine::Time::time() - waveStartTime) * waveSpeed;
    // This frame still draws the finished ring; the next one starts from the middle again.
    if (wave >= 1.5f) waveStartTime = engine::Time::time();
    return wave;
}

void ShuiDiEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    // Taken before the material check, so the ring's clock keeps running while frames are merely
    // copied.
    const float wave = CurrentWave();
    if (CopyWithoutMaterial(source, destination)) return;
    auto& m = *_Material();
    m.SetFloat("_distanceFactor", distanceFactor);
    m.SetFloat("_timeFactor", timeFactor);
    m.SetFloat("_totaFactor", totaFactor);
    m.SetFloat("_waveWidth", waveWidth);
    m.SetFloat("_curwaveDistance", wave);
    m.SetColor("_MainColor", color);
    engine::Graphics::Blit(source, destination, m);
}

void ShuiDiEffect::reflect(engine::Reflector& r) {
    PostEffectBase::reflect(r);
    r("distanceFactor", distanceFactor);
    r("timeFactor", timeFactor);
    r("totaFactor", totaFactor);
    r("waveWidth", waveWidth);
    r("waveSpeed", waveSpeed);
    r("color", color);
}
