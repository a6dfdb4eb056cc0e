/*
 * Finds assets by resource path and keeps them in one process-wide store, so asking again for the
 * same kind and path gives the same object. A load checks the path, looks under the current root,
 * and only then calls the kind's loader with the resolved file name. Assets are held without their
 * type; the type index in the key is what makes the cast back in Load valid. The store has no
 * lock, so callers must not use it from several threads at once.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Kept assets by resource root, kind and resource path: a repeated load (every sprite field of a
// template build) finds its asset without making a file name.
struct Store {
    using ByPath = std::map<std::string, std::shared_ptr<void>, std::less<>>;
    struct Root {
        std::unordered_map<std::type_index, ByPath> kinds;
    };
    std::map<std::filesystem::path::string_type, Root, std::less<>> roots;
    std::size_t diskLoads = 0;

    ByPath& kept(std::type_index type) {
        // Changing the root hides the assets kept under the old one without dropping them;
        // changing back finds them again.
        const auto& root = Application::resourceRoot().native();
        auto at = roots.find(root);
        if (at == roots.end()) at = roots.emplace(root, Root{}).first;
        return at->second.kinds[type];
    }
};

Store& store() {
    static Store instance;
    return instance;
}

bool safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The `<=` gives a trailing slash one last, empty segment: for "a/" the second round starts at
    // 2, the size, and the path is rejected.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::filesystem::path Resources::resolve(std::string_view path) {
    if (!safeRelative(path)) return {};
    return Application::resourceRoot() / std::filesystem::path(std::string(path));
}

std::string Resources::lastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<void> Resources::load(std::type_index type, std::string_view path, ErasedLoader loader) {
    if (!safeRelative(path)) {
        Log::warning("resource path rejected: " + std::string(path));
        return nullptr;
    }
    auto& s = store();
    // This reference survives a loader that loads other assets, as inserting moves no element of
    // either map. A loader must not call UnloadAll, which would destroy the map it refers to.
    auto& kept = s.kept(type);
    if (auto it = kept.find(path); it != kept.end()) return it->second;
    auto asset = loader(resolve(path), path);
    if (asset) {
        ++s.diskLoads;
        kept.emplace(std::string(path), asset);
    }
    return asset;
}

// The disk load count is not reset, so it keeps growing across unloads.
void Resources::UnloadAll() { store().roots.clear(); }

std::size_t Resources::diskLoads() { return store().diskLoads; }

namespace asset_files {

bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = std::move(buffer).str();
    return true;
}

bool exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

std::filesystem::path withExtension(const std::filesystem::path& base, std::string_view extension) {
    auto name = base;
    name += std::string(extension);
    return name;
}

}  // namespace asset_files
}  // namespace engine
