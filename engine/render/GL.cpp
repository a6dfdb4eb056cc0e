/*
 * Emulates immediate-mode quad drawing in software. Colour, uv, projection and material are sticky
 * state shared by all callers; each vertex copies the current colour and uv, and End groups the
 * vertices in fours, draws them into the active render texture and records them. Material, pass
 * and projection are read at End, so they apply to the whole batch.
 */
#include "engine/render/GL.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/render/ColorOps.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {

struct State {
    bool drawing = false;
    bool ortho = true;
    int matrixDepth = 0;
    engine::Color color = engine::Color::white();
    Vector2 uv;
    std::vector<GL::DrawnVertex> pending;
    std::optional<Material> material;
    int pass = 0;
    std::vector<GL::Quad> quads;
};

State& state() {
    static State s;
    return s;
}

void rasterise(const GL::Quad& quad, RenderTexture& target) {
    auto& pixels = target.pixels();
    // In ortho mode positions run 0..1 across the target; otherwise they are already pixels.
    const float scaleX = quad.ortho ? static_cast<float>(pixels.width()) : 1.0f;
    const float scaleY = quad.ortho ? static_cast<float>(pixels.height()) : 1.0f;
    // The corners with the smallest and largest position carry the uv range.
    const GL::DrawnVertex* lo = &quad.corners[0];
    // The quad is treated as an axis-aligned rectangle, found from the smallest and largest x + y.
    // The colours and uvs of the other two corners are not used.
    const GL::DrawnVertex* hi = &quad.corners[0];
    for (const auto& c : quad.corners) {
        if (c.position.x + c.position.y < lo->position.x + lo->position.y) lo = &c;
        if (c.position.x + c.position.y > hi->position.x + hi->position.y) hi = &c;
    }
    const float x0 = lo->position.x * scaleX, x1 = hi->position.x * scaleX;
    const float y0 = lo->position.y * scaleY, y1 = hi->position.y * scaleY;
    // An empty or reversed box draws nothing, which also keeps the divisions below from hitting
    // zero.
    if (x1 <= x0 || y1 <= y0) return;

    const Texture* texture = nullptr;
    // Holds the texture alive while the raw pointer is in use.
    std::shared_ptr<Texture> keep;
    if (quad.material) {
        keep = quad.material->mainTexture();
        texture = keep.get();
    }
    // A pixel is covered when its centre lies in the box: x 1 to 3 covers pixels 1 and 2. The
    // limits are clamped to the target.
    const int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
    const int px1 = std::min(pixels.width() - 1, static_cast<int>(std::floor(x1 - 0.5f)));
    const int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
    const int py1 = std::min(pixels.height() - 1, static_cast<int>(std::floor(y1 - 0.5f)));
    for (int y = py0; y <= py1; ++y) {
        for (int x = px0; x <= px1; ++x) {
            const float tx = (x + 0.5f - x0) / (x1 - x0);
            const float ty = (y + 0.5f - y0) / (y1 - y0);
            const float u = lo->uv.x + (hi->uv.x - lo->uv.x) * tx;
            const float v = lo->uv.y + (hi->uv.y - lo->uv.y) * ty;
            // Colour runs along the diagonal, so the two unused corners get an even mix.
            const engine::Color vertexColor = colors::lerp(lo->color, hi->color, (tx + ty) / 2);
            engine::Color out = vertexColor;
            // A shader program decides the colour alone and gets a null texture if the material
            // has none; without one, the texture is tinted by the vertex colour.
            if (quad.material && quad.material->shader() && quad.material->shader()->program()) {
                out = quad.material->shader()->program()(
                    ShaderContext{*quad.material, texture, u, v, quad.pass, vertexColor});
            } else if (texture) {
                out = colors::multiply(vertexColor, texture->sample(u, v));
            }
            pixels.set(x, y, out);
        }
    }
}

}  // namespace

void GL::PushMatrix() { ++state().matrixDepth; }

void GL::PopMatrix() {
    auto& s = state();
    if (s.matrixDepth == 0) {
        Log::warning("GL.PopMatrix without PushMatrix");
        return;
    }
    --s.matrixDepth;
}

void GL::LoadOrtho() { state().ortho = true; }
void GL::LoadPixelMatrix() { state().ortho = false; }

void GL::Begin(Mode) {
    auto& s = state();
    s.drawing = true;
    // Vertices left from a Begin without End are dropped.
    s.pending.clear();
}

void GL::End() {
    auto& s = state();
    if (!s.drawing) return;
    s.drawing = false;
    if (s.pending.size() % 4 != 0) Log::warning("GL quads: vertex count is not a multiple of four");
    // Only complete groups are drawn: six vertices give one quad, and the last two are discarded.
    for (std::size_t i = 0; i + 4 <= s.pending.size(); i += 4) {
        Quad quad;
        std::copy_n(s.pending.begin() + static_cast<std::ptrdiff_t>(i), 4, quad.corners);
        quad.material = s.material;
        quad.pass = s.pass;
        quad.ortho = s.ortho;
        // Drawing comes before the move below, which gives the quad's contents away. Quads are
        // recorded even when no target is active.
        if (RenderTexture::active) rasterise(quad, *RenderTexture::active);
        s.quads.push_back(std::move(quad));
    }
    s.pending.clear();
}

void GL::Color(engine::Color c) { state().color = c; }
void GL::TexCoord2(float u, float v) { state().uv = {u, v}; }

void GL::Vertex3(float x, float y, float z) {
    auto& s = state();
    // Vertices outside Begin and End are ignored, whereas colour and uv may be set at any time.
    if (!s.drawing) return;
    s.pending.push_back({{x, y, z}, s.uv, s.color});
}

void GL::Clear(bool, bool clearColor, engine::Color color) {
    if (clearColor && RenderTexture::active) RenderTexture::active->pixels().fill(color);
}

const std::vector<GL::Quad>& GL::quads() { return state().quads; }
// Resets the whole state, not just the quads: colour returns to white, the projection to ortho,
// and the material is cleared.
void GL::ResetRecord() { state() = State{}; }

void GL::setPassMaterial(const Material* material, int pass) {
    auto& s = state();
    // Stores a copy; the pointer is dereferenced unchecked, so it must not be null.
    s.material = *material;
    s.pass = pass;
}

}  // namespace engine
