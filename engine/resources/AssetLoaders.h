#pragma once

// Loaders of the asset kinds the resource store knows by itself (see Resources.h).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

struct TextAsset;
class Texture;
class Texture2D;
class Sprite;
struct PictureAsset;
struct AudioClip;
struct VideoClip;

template <class T>
struct AssetLoader;

#define ENGINE_DECLARE_ASSET_LOADER(Type)                                                            \
    template <>                                                                                      \
    struct AssetLoader<Type> {                                                                       \
        static std::shared_ptr<Type> load(const std::filesystem::path& base, std::string_view path); \
    }

ENGINE_DECLARE_ASSET_LOADER(TextAsset);
ENGINE_DECLARE_ASSET_LOADER(Texture2D);
ENGINE_DECLARE_ASSET_LOADER(Texture);  // a Texture2D
ENGINE_DECLARE_ASSET_LOADER(Sprite);
ENGINE_DECLARE_ASSET_LOADER(PictureAsset);
ENGINE_DECLARE_ASSET_LOADER(AudioClip);
ENGINE_DECLARE_ASSET_LOADER(VideoClip);

// Reads the size from a PNG's header; false when the bytes are not a PNG.
bool readPngSize(std::string_view bytes, int& width, int& height);

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    std::uint32_t dataBytes = 0;
};
// Reads the format and data size from a RIFF/WAVE header; false when the bytes are not a WAV.
bool readWavFormat(std::string_view bytes, WavFormat& format);

}  // namespace engine
