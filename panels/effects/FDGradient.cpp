/*
 * Turns a list of colours and stop positions into material values, and supplies pixel programs
 * that read them back. The component side copies its fields into the material under fixed property
 * names; the program side looks the same names up for each pixel, so a name must change on both
 * sides together. Linear and radial drawing differ just in how they reduce a pixel's place to one
 * number, which Tinted then turns into a colour.
 */
#include "panels/effects/FDGradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/resources/AssetField.h"

namespace {

// The gradient's colour at `t` (0 to 1) between its stops; before the first and after the last it
// holds the end colour.
engine::Color AtStop(const engine::Material& m, float t) {
    const auto colors = m.GetColorArray("_GradientColors");
    const auto positions = m.GetFloatArray("_GradientPosition");
    // The smallest of the three counts wins, so a ColorCount above either list's length cannot
    // index past its end.
    const int count = std::min({static_cast<int>(m.GetFloat("_ColorCount")), static_cast<int>(colors.size()),
                                static_cast<int>(positions.size())});
    if (count <= 0) return engine::Color::white();
    if (t <= positions[0]) return colors[0];
    for (int i = 1; i < count; ++i) {
        // The first stop at or past t ends the search, which relies on positions given in
        // ascending order.
        if (t > positions[static_cast<std::size_t>(i)]) continue;
        const auto a = colors[static_cast<std::size_t>(i - 1)], b = colors[static_cast<std::size_t>(i)];
        const float p0 = positions[static_cast<std::size_t>(i - 1)],
                    p1 = positions[static_cast<std::size_t>(i)];
        // With stops at 0.2 and 0.6, t = 0.3 gives k = 0.25, a quarter of the way to the second
        // colour.
        const float k = p1 > p0 ? (t - p0) / (p1 - p0) : 1;
        return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
    }
    return colors[static_cast<std::size_t>(count - 1)];
}

// The picture (or white) tinted by the gradient and the vertex colour.
engine::Color Tinted(const engine::ShaderContext& c, float t) {
    const engine::Color s = c.source ? c.source->sample(c.u, c.v) : engine::Color::white();
    const engine::Color g = AtStop(c.material, t);
    const engine::Color v = c.vertexColor;
    return {s.r * g.r * v.r, s.g * g.g * v.g, s.b * g.b * v.b, s.a * g.a * v.a};
}

engine::Color LinearProgram(const engine::ShaderContext& c) {
    const float angle = c.material.GetFloat("_Angle") * std::numbers::pi_v<float> / 180;
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Scaled so the picture's far corners sit at 0 and 1 whatever the angle.
    const float reach = std::abs(dx) + std::abs(dy);
    // At 45 degrees the corner (1, 1) gives about 0.707 against a reach of 1.414, so it lands on
    // 0.5 + 0.5 = 1.
    const float along = (c.u - 0.5f) * dx + (c.v - 0.5f) * dy;
    return Tinted(c, 0.5f + along / reach);
}

// An aspect of 0 counts as 1 to avoid dividing by it. An X aspect of 2 halves the horizontal
// distance, so the gradient spreads twice as wide that way.
engine::Color RadialProgram(const engine::ShaderContext& c) {
    const auto& m = c.material;
    const float ax = m.GetFloat("_AspectX"), ay = m.GetFloat("_AspectY");
    const float dx = (c.u - m.GetFloat("_CenterX")) / (ax != 0 ? ax : 1);
    const float dy = (c.v - m.GetFloat("_CenterY")) / (ay != 0 ? ay : 1);
    // 0 at the centre, 1 half a picture away.
    return Tinted(c, 2 * std::sqrt(dx * dx + dy * dy));
}

}  // namespace

void FDGradient::Awake() {
    // A program the shader already has is kept. Otherwise the virtual Program() picks one, and it
    // is registered under the shader's name rather than on this material.
    if (GradientMat && GradientMat->shader() && !GradientMat->shader()->program())
        engine::Shader::Define(GradientMat->shaderName(), 1, Program());
    UpdateGradient();
}

engine::PixelProgram FDGradient::Program() const { return LinearProgram; }

// Awake calls this once through the virtual, so the derived class's version runs. A later change
// to a number such as ColorCount needs another call to reach the material.
void FDGradient::UpdateGradient() {
    if (!GradientMat) return;
    GradientMat->SetColorArray("_GradientColors", Colors);
    GradientMat->SetFloatArray("_GradientPosition", Positions);
    GradientMat->SetFloat("_ColorCount", static_cast<float>(ColorCount));
}

void FDGradient::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("GradientMat", GradientMat);
    r("ColorCount", ColorCount);
    r("Colors", Colors);
    r("Positions", Positions);
}

void FDGradientLinear::UpdateGradient() {
    FDGradient::UpdateGradient();
    // Checked again because the base version returns quietly when there is no material.
    if (GradientMat) GradientMat->SetFloat("_Angle", Angle);
}

void FDGradientLinear::reflect(engine::Reflector& r) {
    FDGradient::reflect(r);
    r("Angle", Angle);
}

engine::PixelProgram FDGradientRadial::Program() const { return RadialProgram; }

void FDGradientRadial::UpdateGradient() {
    FDGradient::UpdateGradient();
    if (!GradientMat) return;
    GradientMat->SetFloat("_CenterX", Center.x);
    GradientMat->SetFloat("_CenterY", Center.y);
    GradientMat->SetFloat("_AspectX", Aspect.x);
    GradientMat->SetFloat("_AspectY", Aspect.y);
}

void FDGradientRadial::reflect(engine::Reflector& r) {
    FDGradient::reflect(r);
    r("Center", Center);
    r("Aspect", Aspect);
}
