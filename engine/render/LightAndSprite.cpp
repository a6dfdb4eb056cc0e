/*
 * Lists the saved fields of lights and sprite renderers under fixed keys, and works out the world
 * rectangle a sprite covers.
 */
#include <cmath>

#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/AssetField.h"

namespace engine {

void Light::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("lightType", type);  // "type" names the component itself
    r("spotAngle", spotAngle);
    r("intensity", intensity);
    r("range", range);
    r("color", color);
}

Rect SpriteRenderer::bounds() const {
    if (!sprite) return {};
    const Vector3 p = transform()->position();
    const Vector3 s = transform()->lossyScale();
    const float w = std::abs(sprite->rect().width / sprite->pixelsPerUnit() * s.x);
    const float h = std::abs(sprite->rect().height / sprite->pixelsPerUnit() * s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void SpriteRenderer::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("sprite", sprite);
    r("color", color);
    r("flipX", flipX);
    r("flipY", flipY);
    r("sortingOrder", sortingOrder);
    r("sortingLayerName", sortingLayerName);
    r("material", material);
}

}  // namespace engine
