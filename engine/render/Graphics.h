#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Graphics {
public:
    // Draws `source` over the whole of `destination`, through `material` when given. Pass -1 runs
    // every pass of the material's shader in order.
    static void Blit(const Texture& source, RenderTexture& destination);
    static void Blit(const Texture& source, RenderTexture& destination, const Material& material,
                     int pass = -1);

    // Blits since start (or since ResetCount), so tests can see an effect drew.
    static int blitCount();
    static void ResetCount();
};

}  // namespace engine
