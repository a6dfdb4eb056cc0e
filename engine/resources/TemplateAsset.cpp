/*
 * Loads an object template for the resource store, testing for the file first so that a plain miss
 * never reaches the parser.
 */
#include "engine/resources/TemplateAsset.h"

#include "engine/Log.h"

namespace engine {

std::shared_ptr<Template> AssetLoader<Template>::load(const std::filesystem::path& base,
                                                      std::string_view path) {
    const auto file = asset_files::withExtension(base, ".json");
    if (!asset_files::exists(file)) return nullptr;
    auto loaded = Template::LoadFile(file.string());
    if (!loaded) return nullptr;
    if (loaded->isScene()) {
        Log::warning("resource " + std::string(path) + " is a scene, not an object template");
        return nullptr;
    }
    // The store hands out non-const pointers. Holders share this object, so a change made through
    // one is seen by the others.
    return std::const_pointer_cast<Template>(loaded);
}

}  // namespace engine
