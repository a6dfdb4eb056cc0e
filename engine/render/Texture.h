#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };
enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8 };

// CPU pixels, row 0 at the bottom, as texture coordinates run.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, Color fill = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Out-of-range reads give clear black; out-of-range writes are ignored.
    Color get(int x, int y) const;
    void set(int x, int y, Color c);
    void fill(Color c);
    // Reads at texture coordinates (0..1) with the given filter and wrap.
    Color sample(float u, float v, FilterMode filter, TextureWrapMode wrap) const;

    std::span<const Color> data() const { return data_; }
    std::span<Color> data() { return data_; }

private:
    Color fetch(int x, int y, TextureWrapMode wrap) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Color> data_;
};

// Anything that can be drawn from: textures loaded from the store, run-time textures and
// render targets.
class Texture {
public:
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }

    std::string name;
    std::string resourcePath;  // empty for a texture made at run time
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    virtual const PixelBuffer& pixels() const = 0;
    Color sample(float u, float v) const { return pixels().sample(u, v, filterMode, wrapMode); }

protected:
    Texture(int width, int height) : width_(width), height_(height) {}

    int width_;
    int height_;
};

// A texture with pixels that code can read and write. One loaded from the store knows only
// its size; its pixels read as white (neutral when it tints) until written.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    Color GetPixel(int x, int y) const { return pixels().get(x, y); }
    void SetPixel(int x, int y, Color c) { writable().set(x, y, c); }
    Color GetPixelBilinear(float u, float v) const {
        return pixels().sample(u, v, FilterMode::Bilinear, wrapMode);
    }
    std::vector<Color> GetPixels() const;
    // Fills row by row from the bottom; extra colours are ignored, missing ones leave pixels as they were.
    void SetPixels(std::span<const Color> colors);
    // Uploads written pixels; counted so tests can see the upload happened.
    void Apply() { ++applyCount_; }
    int applyCount() const { return applyCount_; }

    const PixelBuffer& pixels() const override;

    // Where the pixels come from when first read (a store file's decoder). A source that fails,
    // or gives another size, leaves the texture white.
    void setPixelSource(std::function<bool(PixelBuffer&)> source) { source_ = std::move(source); }

private:
    PixelBuffer& writable();

    mutable std::function<bool(PixelBuffer&)> source_;

    TextureFormat format_;
    bool mipChain_;
    mutable std::unique_ptr<PixelBuffer> pixels_;
    int applyCount_ = 0;
};

}  // namespace engine
