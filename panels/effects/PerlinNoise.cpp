/*
 * Fills a new texture with noise on each Update and hands it to the raw picture found in Start.
 * Movement comes from offsetY alone, which shifts where the noise is read.
 */
#include "panels/effects/PerlinNoise.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PerlinNoise.h"
#include "engine/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

void PerlinNoise::Start() {
    rawTexture = gameObject()->GetComponent<engine::RawImage>();
    if (!rawTexture)
        engine::Log::warning(gameObject()->name + ": scrolling noise without a raw picture shows nothing");
}

void PerlinNoise::Update() {
    // At scale 20 and height 256 one row spans about 0.078 noise units, so this step moves the
    // pattern by roughly a quarter of a row.
    offsetY -= 0.02f;
    GenerateTexture();
}

void PerlinNoise::GenerateTexture() {
    if (!rawTexture) return;
    // Sizes of 0 or less become 1, matching the divisors in CalculateColor.
    const int w = std::max(1, width), h = std::max(1, height);
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture->SetPixel(x, y, CalculateColor(x, y));
    texture->Apply();
    // The last frame's texture is let go here: only the raw picture held it.
    rawTexture->texture = std::move(texture);
}

engine::Color PerlinNoise::CalculateColor(int x, int y) const {
    const float u = scale * static_cast<float>(x) / static_cast<float>(std::max(1, width));
    const float v = offsetY + scale * static_cast<float>(y) / static_cast<float>(std::max(1, height));
    const float n = engine::PerlinNoise(u, v);
    return {n, n, n, transparency};
}

void PerlinNoise::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("width", width);
    r("height", height);
    r("scale", scale);
    r("transparency", transparency);
}
