/*
 * Builds sprites from a texture and takes their name from it.
 */
#include "engine/render/Sprite.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, TextureRect rect, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pixelsPerUnit_(pixelsPerUnit) {
    if (texture_) name = texture_->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    // The rectangle is measured before the texture is moved away below. Without a texture it stays
    // 0 by 0.
    TextureRect rect;
    if (texture) rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return std::make_shared<Sprite>(std::move(texture), rect, pixelsPerUnit);
}

}  // namespace engine
