#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// A resource path names an asset below the resource root (Application::resourceRoot()) by its
// folders and file name without extension, e.g. "Audio/Music/0029". Each asset kind knows the
// files it is stored as:
//   TextAsset       .txt .xml .json .csv .bytes
//   Texture2D       .png (size read from the header)
//   Sprite          .png (the whole texture, sharing the Texture2D)
//   PictureAsset    .picture.json {"sprite": path|null, "texture": path|null}, else a .png as both
//   AudioClip       .wav (length from the header)
//   VideoClip       .video.json {"length": seconds, "width", "height", "audioTracks", "frameRate"}
// Kinds elsewhere in the engine add their own loaders the same way.
// A missing or unreadable asset loads as none. Found assets are kept, so repeating a load is a
// lookup; misses are looked for again next time.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(load(typeid(T), path, &erasedLoader<T>));
    }

    // Drops every kept asset (callers still holding one keep it alive).
    static void UnloadAll();
    // Number of loads that went to the disk: a repeated load does not add to it.
    static std::size_t diskLoads();

    // Turns a resource path into the file name without extension; none (empty) for a path that
    // could leave the resource root.
    static std::filesystem::path resolve(std::string_view path);
    static std::string lastSegment(std::string_view path);

private:
    using ErasedLoader = std::shared_ptr<void> (*)(const std::filesystem::path& base, std::string_view path);

    template <class T>
    static std::shared_ptr<void> erasedLoader(const std::filesystem::path& base, std::string_view path);

    static std::shared_ptr<void> load(std::type_index type, std::string_view path, ErasedLoader loader);
};

// Each asset kind defines this for itself: `base` is the file name without extension.
template <class T>
struct AssetLoader;

template <class T>
std::shared_ptr<void> Resources::erasedLoader(const std::filesystem::path& base, std::string_view path) {
    return AssetLoader<T>::load(base, path);
}

// Helpers the loaders share.
namespace asset_files {
// The whole file, or nothing when it cannot be read.
bool readFile(const std::filesystem::path& file, std::string& out);
bool exists(const std::filesystem::path& file);
// `base` with an extension appended (base may contain dots).
std::filesystem::path withExtension(const std::filesystem::path& base, std::string_view extension);
}  // namespace asset_files

}  // namespace engine

#include "engine/resources/AssetLoaders.h"
