#pragma once

#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// Decodes PNG bytes into RGBA pixels, row 0 at the bottom; false for bytes libpng cannot read.
bool decodePng(std::string_view bytes, PixelBuffer& out);

}  // namespace engine
