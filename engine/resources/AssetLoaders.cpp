/*
 * Turns files into assets, with one loader for each asset type. The file loaders add an extension
 * to the base path, read the file, check its header or JSON, then fill in the name, resource path
 * and measurements. An absent file gives null quietly, while contents that fail the check also log
 * a warning. Sprites and pictures build on textures by going back through Resources::Load.
 */
#include "engine/resources/AssetLoaders.h"

#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/PictureAsset.h"
#include "engine/resources/PngDecode.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace engine {
namespace {

// The casts to an unsigned byte come first because char may be signed, and a byte such as 0x89
// would otherwise spread its sign over the higher bits. The caller must make sure four bytes exist
// at `at`.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Lowest byte first, as WAV stores numbers: 44 AC 00 00 in hex reads as 44100.
std::uint32_t littleEndian32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

std::uint16_t littleEndian16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

void warnUnreadable(std::string_view what, std::string_view path) {
    Log::warning("resource " + std::string(path) + " is not a readable " + std::string(what));
}

}  // namespace

// Reads the size from the header alone, without decoding; width and height are written only on
// success.
bool readPngSize(std::string_view bytes, int& width, int& height) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, the first chunk's length and type, then width and
    // height at 16 and 20. The length is given as 8 to leave out the literal's closing null.
    if (bytes.size() < 24 || bytes.substr(0, 8) != std::string_view(kSignature, 8) ||
        bytes.substr(12, 4) != "IHDR")
        return false;
    const auto w = bigEndian32(bytes, 16);
    const auto h = bigEndian32(bytes, 20);
    // A larger value would not fit the int results.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Walks the chunks until the data chunk, which must come after the format chunk because its result
// depends on those fields. On failure `format` may already be partly filled.
bool readWavFormat(std::string_view bytes, WavFormat& format) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
    bool haveFormat = false;
    std::size_t at = 12;
    // A whole 8-byte chunk header must fit, which also keeps `body` within the file, so the
    // subtraction for `available` cannot wrap.
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = littleEndian32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size()) return false;
            format.channels = littleEndian16(bytes, body + 2);
            format.sampleRate = static_cast<int>(littleEndian32(bytes, body + 4));
            format.byteRate = static_cast<int>(littleEndian32(bytes, body + 8));
            format.blockAlign = littleEndian16(bytes, body + 12);
            haveFormat = true;
        } else if (id == "data") {
            // A truncated file counts the bytes it really has.
            const std::size_t available = bytes.size() - body;
            format.dataBytes = static_cast<std::uint32_t>(std::min<std::size_t>(size, available));
            // The audio loader divides by both values, so zero is refused here; a byte rate too
            // big for int turns negative and is refused as well.
            return haveFormat && format.byteRate > 0 && format.blockAlign > 0;
        }
        // Chunks are padded to an even length: one at 12 with size 5 is followed by the next at 12
        // + 8 + 5 + 1 = 26.
        at = body + size + (size & 1u);
    }
    return false;
}

std::shared_ptr<TextAsset> AssetLoader<TextAsset>::load(const std::filesystem::path& base,
                                                        std::string_view path) {
    // The order decides which file wins when several share a base name; one that cannot be read
    // falls through to the next extension.
    for (const char* ext : {".txt", ".xml", ".json", ".csv", ".bytes"}) {
        const auto file = asset_files::withExtension(base, ext);
        std::string text;
        if (!asset_files::exists(file) || !asset_files::readFile(file, text)) continue;
        auto asset = std::make_shared<TextAsset>();
        asset->name = Resources::lastSegment(path);
        asset->resourcePath = std::string(path);
        asset->text = std::move(text);
        return asset;
    }
    return nullptr;
}

// Only the header is checked here, so a file with a good header and broken pixel data still loads,
// with its right size.
std::shared_ptr<Texture2D> AssetLoader<Texture2D>::load(const std::filesystem::path& base,
                                                        std::string_view path) {
    const auto file = asset_files::withExtension(base, ".png");
    std::string bytes;
    if (!asset_files::exists(file) || !asset_files::readFile(file, bytes)) return nullptr;
    int width = 0, height = 0;
    if (!readPngSize(bytes, width, height)) {
        warnUnreadable("PNG", path);
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->name = Resources::lastSegment(path);
    texture->resourcePath = std::string(path);
    // Most store textures are only measured, so the pixels are decoded when first read.
    texture->setPixelSource([bytes = std::move(bytes), path = std::string(path)](PixelBuffer& out) {
        if (decodePng(bytes, out)) return true;
        Log::debug("resource " + path + " has no decodable pixels; it reads as white");
        return false;
    });
    return texture;
}

// Texture is abstract, so a request for one is served as a Texture2D.
std::shared_ptr<Texture> AssetLoader<Texture>::load(const std::filesystem::path&, std::string_view path) {
    return Resources::Load<Texture2D>(path);
}

std::shared_ptr<Sprite> AssetLoader<Sprite>::load(const std::filesystem::path&, std::string_view path) {
    auto texture = Resources::Load<Texture2D>(path);
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(texture);
    // With a path set, a field holding this sprite is written out as that path instead of a
    // run-time handle.
    sprite->resourcePath = std::string(path);
    return sprite;
}

// A sidecar takes precedence over an image at the same path, and a broken one gives null without
// falling back to the image.
std::shared_ptr<PictureAsset> AssetLoader<PictureAsset>::load(const std::filesystem::path& base,
                                                              std::string_view path) {
    const auto sidecar = asset_files::withExtension(base, ".picture.json");
    auto asset = std::make_shared<PictureAsset>();
    asset->name = Resources::lastSegment(path);
    asset->resourcePath = std::string(path);
    if (asset_files::exists(sidecar)) {
        std::string text;
        if (!asset_files::readFile(sidecar, text)) return nullptr;
        // With exceptions turned off, bad JSON comes back as a discarded value, which the object
        // check below rejects.
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object()) {
            warnUnreadable("picture asset", path);
            return nullptr;
        }
        // Both entries are optional: a missing or non-string one leaves its field null, and the
        // asset is still returned.
        if (auto it = json.find("sprite"); it != json.end() && it->is_string())
            asset->sprite = Resources::Load<Sprite>(it->get<std::string>());
        if (auto it = json.find("texture"); it != json.end() && it->is_string())
            asset->texture = Resources::Load<Texture2D>(it->get<std::string>());
        return asset;
    }
    asset->texture = Resources::Load<Texture2D>(path);
    if (!asset->texture) return nullptr;
    // The sprite is cut from the same texture object, so both fields share one set of pixels.
    asset->sprite = Sprite::Create(asset->texture);
    return asset;
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::load(const std::filesystem::path& base,
                                                        std::string_view path) {
    const auto file = asset_files::withExtension(base, ".wav");
    std::string bytes;
    if (!asset_files::exists(file) || !asset_files::readFile(file, bytes)) return nullptr;
    WavFormat format;
    if (!readWavFormat(bytes, format)) {
        warnUnreadable("WAV", path);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = Resources::lastSegment(path);
    clip->resourcePath = std::string(path);
    clip->channels = format.channels;
    clip->frequency = format.sampleRate;
    // A block holds one sample for every channel, so this counts samples per channel. With 176400
    // data bytes, a block of 4 and a byte rate of 176400, the clip has 44100 samples and lasts 1
    // second.
    clip->samples = static_cast<int>(format.dataBytes / static_cast<std::uint32_t>(format.blockAlign));
    clip->length = static_cast<float>(static_cast<double>(format.dataBytes) / format.byteRate);
    return clip;
}

std::shared_ptr<VideoClip> AssetLoader<VideoClip>::load(const std::filesystem::path& base,
                                                        std::string_view path) {
    const auto file = asset_files::withExtension(base, ".video.json");
    std::string text;
    if (!asset_files::exists(file) || !asset_files::readFile(file, text)) return nullptr;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // The order matters: indexing a const JSON object needs the key to exist, and get<double>()
    // needs a number.
    if (!json.is_object() || !json.contains("length") || !json["length"].is_number() ||
        json["length"].get<double>() < 0) {
        warnUnreadable("video sidecar", path);
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>();
    clip->name = Resources::lastSegment(path);
    clip->resourcePath = std::string(path);
    clip->length = json["length"].get<double>();
    // Only the length is required; without the other keys the clip has size 0 by 0, one audio
    // track and 30 frames a second.
    clip->width = json.value("width", 0);
    clip->height = json.value("height", 0);
    clip->audioTrackCount = json.value("audioTracks", 1);
    clip->frameRate = json.value("frameRate", 30.0);
    return clip;
}

}  // namespace engine
