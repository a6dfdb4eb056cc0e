#pragma once

#include <memory>

#include "engine/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture from a sprite.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // kept within 0..1

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void reflect(Reflector& r) override;

private:
    float fillAmount_ = 1;
};

// A picture straight from a texture, showing the part `uvRect` of it.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void reflect(Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(Image);
ENGINE_REGISTER_COMPONENT(RawImage);

}  // namespace engine
