#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

// A sprite placed in the world, as values.
class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    std::shared_ptr<Material> material;

    // The sprite's rectangle in the world (its pixels over pixels-per-unit, scaled, centred on the object).
    Rect bounds() const;
    void reflect(Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace engine
