/*
 * Sets and reflects the fields of pictures and sizes their rectangles from the sprite or texture,
 * doing nothing when either that source or the rectangle is absent.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/resources/AssetField.h"

namespace engine {

void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!sprite || !rectTransform()) return;
    rectTransform()->setSizeDelta({sprite->rect().width, sprite->rect().height});
}

void Image::reflect(Reflector& r) {
    Graphic::reflect(r);
    r("sprite", sprite);
    r("imageType", type);  // "type" names the component itself
    r("fillMethod", fillMethod);
    r("fillOrigin", fillOrigin);
    r("fillClockwise", fillClockwise);
    r("preserveAspect", preserveAspect);
    // The local lets a value being read pass through setFillAmount, which clamps it and marks the
    // graphic dirty.
    float amount = fillAmount_;
    r("fillAmount", amount);
    if (r.reading()) setFillAmount(amount);
}

void RawImage::SetNativeSize() {
    if (!texture || !rectTransform()) return;
    // Only the shown part counts: a 256 pixel wide texture with uvRect.width 0.5 gives 128.
    rectTransform()->setSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::reflect(Reflector& r) {
    Graphic::reflect(r);
    r("texture", texture);
    r("uvRect", uvRect);
}

}  // namespace engine
