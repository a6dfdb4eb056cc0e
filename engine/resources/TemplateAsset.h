#pragma once

// Object templates through the resource store: Resources::Load<Template>("Prefab/Chapter/story01/Chapter05")
// reads <path>.json once and keeps it; none (quietly) when there is no such file, none (logged)
// when the file is malformed or holds a scene rather than one object tree.

#include "engine/Template.h"
#include "engine/resources/Resources.h"

namespace engine {

template <>
struct AssetLoader<Template> {
    static std::shared_ptr<Template> load(const std::filesystem::path& base, std::string_view path);
};

}  // namespace engine
