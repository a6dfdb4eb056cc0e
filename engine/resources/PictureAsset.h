#pragma once

#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// A small data asset bundling one sprite and one texture of the same picture; either may be missing.
struct PictureAsset {
    std::string name;
    std::string resourcePath;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture2D> texture;
};

}  // namespace engine
