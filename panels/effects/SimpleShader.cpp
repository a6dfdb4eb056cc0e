/*
 * Supplies the tone shader's per-pixel program and passes a component's settings on to the
 * picture. Start defines the program if the shader has none yet and calls cloneSelfMaterial on the
 * picture. Update then hands over each setting whose request flag is raised, while ToneProgram
 * works from whatever properties the material holds.
 */
#include "panels/effects/SimpleShader.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "foundation/UIExtend.h"

namespace {

// Lets the caller choose a neutral value for a property the material lacks: 1 for saturation and
// contrast, 0 for intensity.
float Or(const engine::Material& m, std::string_view property, float unset) {
    return m.HasProperty(property) ? m.GetFloat(property) : unset;
}

// The picture's own tone: saturation towards its grey, contrast round the middle grey, then the tone
// colour laid over by the tone intensity. Settings never written leave the picture as it is.
engine::Color ToneProgram(const engine::ShaderContext& c) {
    const auto& m = c.material;
    const engine::Color s = c.source ? c.source->sample(c.u, c.v) : engine::Color::white();
    const engine::Color v = c.vertexColor;
    // The vertex colour tints first, so the grey below is taken from the tinted colour rather than
    // the raw texel.
    float r = s.r * v.r, g = s.g * v.g, b = s.b * v.b;
    const float saturation = Or(m, "_Saturation", 1), contrast = Or(m, "_Contrast", 1);
    const float intensity = Or(m, "_ToneIntensity", 0);
    const engine::Color tone =
        m.HasProperty("_ToneColor") ? m.GetColor("_ToneColor") : engine::Color::white();
    const float grey = 0.299f * r + 0.587f * g + 0.114f * b;
    // With grey 0.4, x 0.8, saturation 0.5 and contrast 2, x becomes 0.6 and then 0.7; a tone
    // channel of 0.5 at intensity 1 halves that to 0.35. Clamping comes last, so contrast may push
    // x outside 0 to 1 before the tone is laid over.
    auto channel = [&](float x, float toneChannel) {
        x = grey + (x - grey) * saturation;
        x = (x - 0.5f) * contrast + 0.5f;
        // The sign of the intensity is dropped: -0.5 tints as strongly as 0.5.
        x += (x * toneChannel - x) * std::abs(intensity);
        return std::clamp(x, 0.0f, 1.0f);
    };
    return {channel(r, tone.r), channel(g, tone.g), channel(b, tone.b), s.a * v.a};
}

engine::Image* PictureOf(engine::GameObject& object) { return object.GetComponent<engine::Image>(); }

}  // namespace

void SimpleShader::Start() {
    auto tone = engine::Shader::Find(UIExtend::kToneShader);
    if (!tone->program()) engine::Shader::Define(UIExtend::kToneShader, 1, ToneProgram);
    if (auto* picture = PictureOf(*gameObject()))
        UIExtend::cloneSelfMaterial(*picture);
    else
        engine::Log::warning(gameObject()->name + ": tone settings without a picture do nothing");
}

void SimpleShader::Update() {
    engine::Image* picture = PictureOf(*gameObject());
    if (!picture) return;
    // The exchange lowers the flag as it reads it, so one request makes one call and an animation
    // can raise it again later. Without a picture the early return above leaves the flags raised.
    if (std::exchange(setIntensity, false)) UIExtend::setToneIntensity(*picture, Intensity);
    if (std::exchange(setSaturation, false)) UIExtend::setSaturation(*picture, Saturation);
    if (std::exchange(setContrast, false)) UIExtend::setContrast(*picture, Contrast);
    if (std::exchange(SetToneColor, false)) UIExtend::setToneColor(*picture, ToneColor);
}

void SimpleShader::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("setIntensity", setIntensity);
    r("Intensity", Intensity);
    r("setSaturation", setSaturation);
    r("Saturation", Saturation);
    r("setContrast", setContrast);
    r("Contrast", Contrast);
    r("SetToneColor", SetToneColor);
    r("ToneColor", ToneColor);
}
