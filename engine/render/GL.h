#pragma once

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {

class RenderTexture;

// Immediate-mode drawing of textured quads. Every finished quad is recorded, and rasterised into
// RenderTexture::active when one is set: in ortho mode coordinates run 0..1 over the target, in
// pixel mode they are the target's pixels. Quads are taken as axis-aligned.
class GL {
public:
    enum Mode { QUADS = 7 };

    struct DrawnVertex {
        Vector3 position;
        Vector2 uv;
        Color color;
    };
    struct Quad {
        DrawnVertex corners[4];
        std::optional<Material> material;  // as set by Material::SetPass
        int pass = 0;
        bool ortho = true;
    };

    static void PushMatrix();
    static void PopMatrix();
    static void LoadOrtho();
    static void LoadPixelMatrix();
    static void Begin(Mode mode);
    static void End();
    static void Color(engine::Color c);
    static void TexCoord2(float u, float v);
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v) { Vertex3(v.x, v.y, v.z); }
    // Clears the active target's colour (depth is not kept).
    static void Clear(bool clearDepth, bool clearColor, engine::Color color);

    // Quads drawn since the last ResetRecord.
    static const std::vector<Quad>& quads();
    static void ResetRecord();

private:
    friend class Material;
    static void setPassMaterial(const Material* material, int pass);
};

}  // namespace engine
