/*
 * Builds a material from its JSON description: the shader is looked up first, then floats,
 * colours, vectors and textures are set in turn. A file that is absent or cannot be read gives
 * null silently, while one that fails to parse gives null with a warning.
 */
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Checks only the least length, so extra numbers are accepted; a non-number inside makes `get`
// throw, which load() catches.
std::vector<float> floats(const Json& j, std::size_t count) {
    if (!j.is_array() || j.size() < count) throw std::invalid_argument("expected a list of numbers");
    std::vector<float> out;
    for (const auto& v : j) out.push_back(v.get<float>());
    return out;
}

}  // namespace

std::shared_ptr<Material> AssetLoader<Material>::load(const std::filesystem::path& base,
                                                      std::string_view path) {
    const auto file = asset_files::withExtension(base, ".mat.json");
    std::string text;
    if (!asset_files::exists(file) || !asset_files::readFile(file, text)) return nullptr;
    try {
        const Json doc = Json::parse(text);
        // `at` throws when "shader" is missing, so it is the one required key; the four groups
        // default to empty.
        auto material = std::make_shared<Material>(Shader::Find(doc.at("shader").get<std::string>()));
        // Each group is kept in a named variable because items() refers to the object it walks,
        // and a temporary would be gone before the loop ran.
        const Json floatsOf = doc.value("floats", Json::object());
        for (const auto& [k, v] : floatsOf.items()) material->SetFloat(k, v.get<float>());
        const Json colorsOf = doc.value("colors", Json::object());
        for (const auto& [k, v] : colorsOf.items()) {
            // Alpha is optional: [1, 0, 0] becomes opaque red.
            auto c = floats(v, 3);
            material->SetColor(k, {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f});
        }
        const Json vectorsOf = doc.value("vectors", Json::object());
        for (const auto& [k, v] : vectorsOf.items()) {
            auto c = floats(v, 4);
            material->SetVector(k, {c[0], c[1], c[2], c[3]});
        }
        const Json texturesOf = doc.value("textures", Json::object());
        for (const auto& [k, v] : texturesOf.items()) {
            auto texture = Resources::Load<Texture>(v.get<std::string>());
            if (!texture)
                Log::warning("material " + std::string(path) + " names a missing texture " +
                             v.get<std::string>());
            // A missing texture is still set, as null, so HasProperty is true for it while
            // GetTexture gives none.
            material->SetTexture(k, texture);
        }
        material->name = Resources::lastSegment(path);
        material->resourcePath = std::string(path);
        return material;
    } catch (const std::exception& e) {
        Log::warning("material " + std::string(path) + " is malformed: " + e.what());
        return nullptr;
    }
}

}  // namespace engine
