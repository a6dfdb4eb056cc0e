/*
 * Declares a component that keeps its noise settings and scroll position between frames, and
 * rebuilds the picture from them.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class RawImage;
}

// Grey noise scrolling upwards over a raw picture, made afresh every frame.
class PerlinNoise : public engine::Behaviour {
public:
    int width = 256;
    int height = 256;
    float scale = 20;
    // Written as the alpha of each pixel, so despite the name a larger value is more opaque.
    float transparency = 0;
    float offsetY = 0;
    engine::Ref<engine::RawImage> rawTexture;

    void GenerateTexture();
    engine::Color CalculateColor(int x, int y) const;

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(PerlinNoise);
