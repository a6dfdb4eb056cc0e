#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

struct TextureRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// A picture cut from a texture (the whole texture unless made otherwise).
class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, TextureRect rect, float pixelsPerUnit = 100.0f);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    std::string name;
    std::string resourcePath;  // empty for a sprite made at run time
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const TextureRect& rect() const { return rect_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    float aspect() const { return rect_.height > 0 ? rect_.width / rect_.height : 0.0f; }

private:
    std::shared_ptr<Texture> texture_;
    TextureRect rect_;
    float pixelsPerUnit_;
};

}  // namespace engine
