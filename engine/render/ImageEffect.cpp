/*
 * Chains full-screen effects by handing the output of each to the next as its input, with pooled
 * targets in between.
 */
#include "engine/render/ImageEffect.h"

#include "engine/render/Graphics.h"

namespace engine {

void RunImageEffects(std::span<ImageEffect* const> effects, RenderTexture& source, RenderTexture& destination,
                     RenderTexturePool& pool) {
    if (effects.empty()) {
        Graphics::Blit(source, destination);
        return;
    }
    RenderTexture* input = &source;
    std::shared_ptr<RenderTexture> held;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        std::shared_ptr<RenderTexture> next;
        if (!last) next = pool.get(source.width(), source.height(), source.depth());
        RenderTexture& output = last ? destination : *next;
        effects[i]->OnRenderImage(*input, output);
        // `held` is the target just read, null in the first round. It goes back only after the
        // effect has drawn, so `next` cannot be the same target, and the chain holds two at most.
        if (held) pool.release(held);
        held = next;
        input = &output;
    }
}

}  // namespace engine
