#pragma once

#include <memory>
#include <string>

#include "engine/resources/Resources.h"

namespace engine {

// A font handle: a .ttf or .otf file in the resources. Glyph shapes are not read; the layout uses
// fixed advances (see TextLayout.h).
struct Font {
    std::string name;
    std::string resourcePath;
};

template <>
struct AssetLoader<Font> {
    static std::shared_ptr<Font> load(const std::filesystem::path& base, std::string_view path);
};

}  // namespace engine
