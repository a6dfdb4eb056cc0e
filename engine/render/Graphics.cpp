/*
 * Draws one texture over the whole of a render target on the CPU, pixel by pixel, either as a
 * plain copy or through a material's shader program. Both Blit overloads share one counter, and
 * the second falls back to the copy when the material has no shader or the shader has no program.
 * Source and target may differ in size, since the source is read by texture coordinate.
 */
#include "engine/render/Graphics.h"

namespace engine {
namespace {

int& counter() {
    static int count = 0;
    return count;
}

// Samples at pixel centres: a target 4 wide reads u at 0.125, 0.375, 0.625 and 0.875.
void copy(const Texture& source, RenderTexture& destination) {
    auto& out = destination.pixels();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.set(x, y, source.sample((x + 0.5f) / out.width(), (y + 0.5f) / out.height()));
}

}  // namespace

void Graphics::Blit(const Texture& source, RenderTexture& destination) {
    ++counter();
    // A blit onto itself draws nothing, but it has already been counted.
    if (&source == &destination) return;
    copy(source, destination);
}

void Graphics::Blit(const Texture& source, RenderTexture& destination, const Material& material, int pass) {
    ++counter();
    const auto& shader = material.shader();
    if (!shader || !shader->program()) {
        if (&source != &destination) copy(source, destination);
        return;
    }
    // A pass may read the image it writes (source == destination), so it reads a snapshot.
    const bool aliased = &source == &destination;
    std::unique_ptr<RenderTexture> snapshot;
    if (aliased) {
        snapshot = std::make_unique<RenderTexture>(source.width(), source.height());
        copy(source, *snapshot);
    }
    const Texture& input = aliased ? *snapshot : source;
    // With three passes, -1 runs 0 to 2, while 1 runs only pass 1.
    const int first = pass < 0 ? 0 : pass;
    const int last = pass < 0 ? shader->passCount() - 1 : pass;
    auto& out = destination.pixels();
    for (int p = first; p <= last; ++p) {
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const float u = (x + 0.5f) / out.width();
                const float v = (y + 0.5f) / out.height();
                out.set(x, y, shader->program()(ShaderContext{material, &input, u, v, p, Color::white()}));
            }
        }
    }
}

int Graphics::blitCount() { return counter(); }
void Graphics::ResetCount() { counter() = 0; }

}  // namespace engine
