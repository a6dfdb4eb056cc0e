/*
 * Full-screen effects computed on the CPU. For each frame OnRenderImage fetches the effect's
 * material, Draw stores the current settings in it as named properties, and Graphics::Blit runs
 * the pixel program, which reads those properties back for each pixel. The programs capture
 * nothing from the effect object, because a program belongs to the shader and is shared by every
 * effect using that shader name. A property name must therefore match exactly between a Draw and
 * its Program; a mismatch reads as zero.
 */
#include "engine/render/StandardEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorOps.h"
#include "engine/render/Graphics.h"
#include "engine/resources/AssetField.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// The weights add up to 1, so a grey of 0.5 has luminance 0.5.
float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Keeps alpha and does not clamp, so results may leave 0..1.
Color withRgb(Color c, float r, float g, float b) { return {r, g, b, c.a}; }

Color sourceAt(const ShaderContext& c, float u, float v) { return c.source->sample(u, v); }

// Rotates (u, v) round the centre by an angle that falls from `angle` at the centre to 0 at the
// rim; `power` shapes the fall.
Color swirl(const ShaderContext& c, float power) {
    // The centre is in x and y, the radii in z and w, all in texture coordinates.
    const Vector4 cr = c.material.GetVector("_CenterRadius");
    const float angle = c.material.GetFloat("_Angle");
    const float dx = c.u - cr.x, dy = c.v - cr.y;
    // Dividing by the radii turns the ellipse into a unit circle, so r is 1 on the rim. A zero
    // radius leaves its axis out of the distance instead of dividing by zero.
    const float nx = cr.z != 0 ? dx / cr.z : 0, ny = cr.w != 0 ? dy / cr.w : 0;
    const float r = std::sqrt(nx * nx + ny * ny);
    if (r >= 1 || angle == 0) return sourceAt(c, c.u, c.v);
    // Halfway out (r = 0.5) an angle of 2 radians becomes 1 with power 1 and 0.5 with power 2. At
    // the rim it is 0, so the picture joins the untouched part without a seam.
    const float a = angle * std::pow(1 - r, power);
    const float s = std::sin(a), k = std::cos(a);
    return sourceAt(c, cr.x + dx * k - dy * s, cr.y + dx * s + dy * k);
}

// A repeatable per-pixel value in 0..1.
float hash(int x, int y, int seed) {
    // Unsigned arithmetic is used because its overflow wraps by definition, which gives the same
    // value on every platform.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, and dividing by their maximum makes both 0 and 1
    // reachable.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// At x = 0 the fraction equals E / F, so the subtraction brings black back to 0.
float hable(float x) {
    constexpr float A = 0.15f, B = 0.50f, C = 0.10f, D = 0.20f, E = 0.02f, F = 0.30f;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// Maps one channel by the operators that need no frame statistics. Types 5 and 6 are handled in
// the pixel program before this is called; an unknown type returns the channel with negatives cut
// to 0.
float toneChannel(int type, float x, float exposure) {
    x = std::max(0.0f, x);
    switch (type) {
        // Bright values approach 1 without reaching it: x * exposure of 1 gives 0.5, and 3 gives
        // 0.75.
        case 0: return x * exposure / (1 + x * exposure);
        case 1: {
            const float t = clamp01(x * exposure);
            return t * t * (3 - 2 * t);
        }
        // Dividing by the curve's value at 11.2 sets the white point: x * exposure of 5.6 comes
        // out as 1.
        case 2: return hable(x * exposure * 2) / hable(11.2f);
        case 3: return 1 - std::exp(-x * exposure);
        case 4: {
            // The small offset sends the darkest values to 0, and the clamp keeps them from going
            // below it.
            const float y = std::max(0.0f, x * exposure - 0.004f);
            return (y * (6.2f * y + 0.5f)) / (y * (6.2f * y + 1.7f) + 0.06f);
        }
        default: return x;
    }
}

}  // namespace

// ---- base

Material* StandardImageEffect::material() {
    // Made on first use and then kept, so Draw changes the same material every frame.
    if (!material_) {
        auto shader = Shader::Find(ShaderName());
        // A program already defined under this name wins; the effect's own is installed only when
        // there is none.
        if (!shader->program()) shader = Shader::Define(ShaderName(), 1, Program());
        // An unsupported shader leaves `material_` null, which OnRenderImage takes as the sign to
        // pass the frame through. The lookup is repeated on the next call.
        if (shader->isSupported) {
            material_ = std::make_shared<Material>(shader);
            material_->hideFlags = HideFlags::DontSave;
        }
    }
    return material_.get();
}

void StandardImageEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Material* m = material();
    if (!m) {
        // Warned once per effect object, since this runs every frame.
        if (!warned_) {
            warned_ = true;
            Log::warning(std::string(ShaderName()) +
                         " cannot run here; the effect shows the frame unchanged");
        }
        Graphics::Blit(source, destination);
        return;
    }
    Draw(source, destination, *m);
}

void StandardImageEffect::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    Graphics::Blit(source, destination, m);
}

// ---- blur: scaled down, then blurred in as many passes as iterations, each pass wider

PixelProgram BlurOptimized::Program() const {
    return [](const ShaderContext& c) {
        const float spread = c.material.GetFloat("_Spread");
        // One step is `spread` source pixels: at width 200 and spread 2, du is 0.01. The floor of
        // 1 avoids dividing by zero for an empty source.
        const float du = spread / std::max(1, c.source->width()),
                    dv = spread / std::max(1, c.source->height());
        Color sum{0, 0, 0, 0};
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) sum = colors::add(sum, sourceAt(c, c.u + i * du, c.v + j * dv));
        // An even average of the 3 by 3 samples, alpha included. With spread 0 all nine fall on
        // the same point and the pixel is unchanged.
        return colors::scale(sum, 1.0f / 9);
    };
}

void BlurOptimized::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    // The clamp keeps the shifts below valid. Downsample 2 turns 1080 by 1920 into 270 by 480, and
    // no side falls below 1.
    const int shift = std::clamp(downsample, 0, 16);
    const int w = std::max(1, source.width() >> shift), h = std::max(1, source.height() >> shift);
    auto current = RenderTexture::GetTemporary(w, h);
    // A plain blit does the shrinking, so with no iterations the frame is still reduced and
    // enlarged again.
    Graphics::Blit(source, *current);
    // `blurSize` counts full-size pixels, so it shrinks with the target. Downsample 2 and blurSize
    // 3 give spreads of 0.75, 1.75 and 2.75 over three iterations.
    const float scale = 1.0f / static_cast<float>(1 << shift);
    for (int i = 0; i < blurIterations; ++i) {
        m.SetFloat("_Spread", blurSize * scale + static_cast<float>(i));
        // Without this, a blur size of 0 would still blur from the second iteration on, through
        // the added i.
        if (blurSize <= 0) m.SetFloat("_Spread", 0);
        auto next = RenderTexture::GetTemporary(w, h);
        Graphics::Blit(*current, *next, m);
        // Released only after it has been read. The next iteration can then take it from the pool,
        // so the loop needs just two targets however many iterations run.
        RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    Graphics::Blit(*current, destination);
    RenderTexture::ReleaseTemporary(current);
}

void BlurOptimized::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("downsample", downsample);
    r("blurSize", blurSize);
    r("blurIterations", blurIterations);
}

// ---- grayscale: the luminance, moved by the offset, looks up the ramp

PixelProgram Grayscale::Program() const {
    return [](const ShaderContext& c) {
        const Color s = sourceAt(c, c.u, c.v);
        // Luminance 0.5 with an offset of 0.25 reads the ramp at 0.75; the clamp stops large
        // offsets at the ramp's ends.
        const float at = clamp01(luminance(s) + c.material.GetFloat("_RampOffset"));
        const auto ramp = c.material.GetTexture("_RampTex");
        // With no ramp the shifted luminance itself is the grey.
        if (!ramp) return withRgb(s, at, at, at);
        const Color g = ramp->sample(at, 0.5f);
        return withRgb(s, g.r, g.g, g.b);
    };
}

void Grayscale::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    // Set on every draw, even when null, so taking the ramp away also clears the one stored
    // earlier.
    m.SetTexture("_RampTex", textureRamp);
    m.SetFloat("_RampOffset", rampOffset);
    Graphics::Blit(source, destination, m);
}

void Grayscale::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("textureRamp", textureRamp);
    r("rampOffset", rampOffset);
}

// ---- noise and grain: signed grain, weighted towards dark or light parts, softened

PixelProgram NoiseAndGrain::Program() const {
    return [](const ShaderContext& c) {
        const Color s = sourceAt(c, c.u, c.v);
        const Vector4 k = c.material.GetVector("_NoiseAmount");  // general, black, white, softness
        // Grain is tied to the source's pixels, so its size follows the source's resolution and
        // not the target's.
        const int x = static_cast<int>(c.u * c.source->width()),
                  y = static_cast<int>(c.v * c.source->height());
        const float grain = hash(x, y, c.material.GetInt("_Seed")) - 0.5f;
        const float lum = luminance(s);
        // On black, general 0.5 and black 1 give a weight of 0.15 at softness 0, so the grain
        // moves the pixel by at most 0.075. Softness 1 removes the grain altogether.
        const float weight = (k.x + k.y * (1 - lum) + k.z * lum) * 0.1f * (1 - clamp01(k.w));
        // The same amount goes to all three channels, so the grain is grey and does not tint.
        const float d = grain * weight;
        return withRgb(s, s.r + d, s.g + d, s.b + d);
    };
}

void NoiseAndGrain::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    m.SetVector("_NoiseAmount", {generalIntensity * intensityMultiplier, blackIntensity * intensityMultiplier,
                                 whiteIntensity * intensityMultiplier, softness});
    // The frame number changes the pattern from frame to frame. Material keeps integers as floats,
    // and a seed below 1024 is stored exactly.
    m.SetInt("_Seed", static_cast<int>(Time::frameCount() % 1024));
    Graphics::Blit(source, destination, m);
}

void NoiseAndGrain::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("intensityMultiplier", intensityMultiplier);
    r("generalIntensity", generalIntensity);
    r("blackIntensity", blackIntensity);
    r("whiteIntensity", whiteIntensity);
    r("softness", softness);
}

// ---- twirl and vortex

PixelProgram Twirl::Program() const {
    return [](const ShaderContext& c) { return swirl(c, 1); };
}
PixelProgram Vortex::Program() const {
    // The higher power makes the turn die away faster from the centre than in Twirl.
    return [](const ShaderContext& c) { return swirl(c, 2); };
}

void Twirl::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    m.SetVector("_CenterRadius", {center.x, center.y, radius.x, radius.y});
    // The setting is in degrees and the program works in radians: 90 becomes about 1.57.
    m.SetFloat("_Angle", angle * kPi / 180);
    Graphics::Blit(source, destination, m);
}

void Twirl::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("radius", radius);
    r("center", center);
    r("angle", angle);
}

// ---- tone mapping; the adaptive operators read the frame's mean and brightest luminance

PixelProgram Tonemapping::Program() const {
    return [](const ShaderContext& c) {
        const Color s = sourceAt(c, c.u, c.v);
        const int type = c.material.GetInt("_Type");
        const float exposure = c.material.GetFloat("_Exposure");
        // These two types map the luminance and scale all channels by one factor, which keeps the
        // colour's proportions. The other types map each channel by itself.
        if (type == 5 || type == 6) {
            const float lum = luminance(s);
            // Returns early because the luminance is a divisor below.
            if (lum <= 0) return s;
            const float mean = std::max(0.001f, c.material.GetFloat("_MeanLum"));
            // With exposure 1, a pixel of mean luminance gets l = 0.18 whatever the frame's
            // brightness, and type 5 then maps it to about 0.15.
            const float l = lum * 0.18f * exposure / mean;
            float mapped = l / (1 + l);
            if (type == 6) {
                // The brightest luminance is scaled just like l, so the brightest pixel has l
                // equal to `white` and maps to 1.
                const float white =
                    std::max(0.001f, c.material.GetFloat("_MaxLum") * 0.18f * exposure / mean);
                mapped = l * (1 + l / (white * white)) / (1 + l);
            }
            const float k = mapped / lum;
            return withRgb(s, s.r * k, s.g * k, s.b * k);
        }
        return withRgb(s, toneChannel(type, s.r, exposure), toneChannel(type, s.g, exposure),
                       toneChannel(type, s.b, exposure));
    };
}

void Tonemapping::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    m.SetInt("_Type", type);
    m.SetFloat("_Exposure", exposureAdjustment);
    // Only these types read the statistics, so the others skip the walk over every pixel. It has
    // to come before the blit, which uses the results.
    if (type == 5 || type == 6) {
        float sum = 0, brightest = 0;
        const auto pixels = source.pixels().data();
        for (const Color& p : pixels) {
            const float l = luminance(p);
            sum += l;
            brightest = std::max(brightest, l);
        }
        // An empty frame gives a mean of 0; the program raises it to 0.001 before dividing.
        m.SetFloat("_MeanLum", pixels.empty() ? 0 : sum / static_cast<float>(pixels.size()));
        m.SetFloat("_MaxLum", brightest);
    }
    Graphics::Blit(source, destination, m);
}

void Tonemapping::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("tonemapperType", type);  // "type" is the template's own key for the component's type
    r("exposureAdjustment", exposureAdjustment);
}

// ---- fisheye: pulls the picture out from the middle, more along each axis near the other's rim

PixelProgram Fisheye::Program() const {
    return [](const ShaderContext& c) {
        const Vector4 k = c.material.GetVector("_Intensity");
        // Coordinates run from -1 to 1 with 0 in the middle of the frame.
        const float x = (c.u - 0.5f) * 2, y = (c.v - 0.5f) * 2;
        // The horizontal shift is full on the middle row and fades to 0 at the top and bottom; the
        // vertical one does the same across columns. With k.y = 0.1, the point u = 0.75, v = 0.5
        // has x = 0.5 and reads u = 0.7, nearer the centre, which enlarges the middle.
        const float ox = (1 - y * y) * k.y * x, oy = (1 - x * x) * k.x * y;
        return sourceAt(c, c.u - ox, c.v - oy);
    };
}

void Fisheye::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    constexpr float kOneOverBaseSize = 80.0f / 512.0f;
    // A frame without height counts as square, which avoids dividing by zero.
    const float ar = source.height() > 0 ? static_cast<float>(source.width()) / source.height() : 1;
    // The program uses the first component for the vertical shift and the second for the
    // horizontal. Strength 0.5 on a frame twice as wide as high gives a first component of
    // 0.15625.
    m.SetVector("_Intensity", {strengthX * ar * kOneOverBaseSize, strengthY * kOneOverBaseSize, 0, 0});
    Graphics::Blit(source, destination, m);
}

void Fisheye::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("strengthX", strengthX);
    r("strengthY", strengthY);
}

// ---- screen overlay

PixelProgram ScreenOverlay::Program() const {
    return [](const ShaderContext& c) {
        const Color s = sourceAt(c, c.u, c.v);
        const auto tex = c.material.GetTexture("_Overlay");
        if (!tex) return s;
        const Color o = tex->sample(c.u, c.v);
        const float k = c.material.GetFloat("_Intensity");
        // `a` is the frame's channel and `b` the overlay's. In each mode an intensity of 0 gives
        // back `a`.
        const auto blend = [&](float a, float b) {
            switch (static_cast<OverlayBlendMode>(c.material.GetInt("_Mode"))) {
                case OverlayBlendMode::Additive: return a + b * k;
                case OverlayBlendMode::ScreenBlend: return 1 - (1 - a) * (1 - b * k);
                case OverlayBlendMode::Multiply: return a * (1 + (b - 1) * k);
                case OverlayBlendMode::Overlay: {
                    // Dark parts are multiplied and bright parts screened. An overlay value of 0.5
                    // is neutral: a = 0.25 stays 0.25 and a = 0.75 stays 0.75.
                    const float m = a < 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b);
                    return a + (m - a) * k;
                }
                // The only mode that looks at the overlay's alpha; the clamp stops a high
                // intensity from going past the overlay's own colour.
                case OverlayBlendMode::AlphaBlend: return a + (b - a) * clamp01(o.a * k);
            }
            // Reached when the stored mode matches no case; the frame's channel is kept.
            return a;
        };
        return withRgb(s, blend(s.r, o.r), blend(s.g, o.g), blend(s.b, o.b));
    };
}

void ScreenOverlay::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    m.SetTexture("_Overlay", texture);
    m.SetFloat("_Intensity", intensity);
    m.SetInt("_Mode", static_cast<int>(blendMode));
    Graphics::Blit(source, destination, m);
}

void ScreenOverlay::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("blendMode", blendMode);
    r("intensity", intensity);
    r("texture", texture);
}

// ---- sun shafts: the bright parts between a pixel and the sun, added in the sun's colour

PixelProgram SunShafts::Program() const {
    return [](const ShaderContext& c) {
        const Color s = sourceAt(c, c.u, c.v);
        const Vector4 sun = c.material.GetVector("_SunPosition");  // u, v, radius, intensity
        const Color tint = c.material.GetColor("_SunColor");
        const float dx = sun.x - c.u, dy = sun.y - c.v;
        // Falls from 1 at the sun to 0 at the radius: distance 0.25 with radius 0.5 gives 0.5. The
        // floor of 0.001 avoids dividing by zero.
        const float falloff = 1 - clamp01(std::sqrt(dx * dx + dy * dy) / std::max(0.001f, sun.z));
        // Pixels beyond the radius skip the six samples below.
        if (falloff <= 0) return s;
        constexpr int kSteps = 6;
        float bright = 0;
        for (int i = 0; i < kSteps; ++i) {
            // t runs from 0 to 5/6, so sampling starts at the pixel itself and stops short of the
            // sun.
            const float t = static_cast<float>(i) / kSteps;
            // Only luminance above 0.2 counts, so dark things between pixel and sun weaken the
            // shaft.
            bright += std::max(0.0f, luminance(sourceAt(c, c.u + dx * t, c.v + dy * t)) - 0.2f);
        }
        // The 0.25 gives a glow round the sun even when every sample is dark. With all samples at
        // luminance 0.8, falloff 0.5 and intensity 1, the sum is (0.25 + 0.6) * 0.5 = 0.425.
        const float add = (0.25f + bright / kSteps) * falloff * sun.w;
        return withRgb(s, s.r + tint.r * add, s.g + tint.g * add, s.b + tint.b * add);
    };
}

void SunShafts::Draw(RenderTexture& source, RenderTexture& destination, Material& m) {
    // The middle of the frame is used when no sun is set or this object has no camera of its own.
    Vector3 at{0.5f, 0.5f, 0};
    auto* camera = gameObject()->GetComponent<Camera>();
    if (sunTransform && camera) at = camera->WorldToViewportPoint(sunTransform->position());
    m.SetVector("_SunPosition", {at.x, at.y, maxRadius, sunShaftIntensity});
    m.SetColor("_SunColor", sunColor);
    Graphics::Blit(source, destination, m);
}

void SunShafts::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("sunTransform", sunTransform);
    r("sunColor", sunColor);
    r("sunShaftIntensity", sunShaftIntensity);
    r("maxRadius", maxRadius);
}

}  // namespace engine
