#pragma once

#include <span>

#include "engine/render/RenderTexture.h"

namespace engine {

// A full-screen effect on a camera: reads the rendered frame and draws the result into
// `destination`.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

// Runs the effects in order: the first reads `source`, the last writes `destination`, and each
// step in between goes through a temporary target from `pool`, released once the next step has
// read it. No effects: `source` is copied.
void RunImageEffects(std::span<ImageEffect* const> effects, RenderTexture& source, RenderTexture& destination,
                     RenderTexturePool& pool = RenderTexturePool::shared());

}  // namespace engine
