/*
 * Holds a texture's colours in CPU memory, row after row, and reads them by pixel or by filtered
 * texture coordinate. A Texture2D starts with only a size. The first read or write goes through
 * pixels(), which allocates a white buffer and tries the pixel source once; later calls return
 * that same buffer.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ColorOps.h"

namespace engine {

// The count uses the clamped members, which are initialised before data_, so a negative size gives
// an empty buffer.
PixelBuffer::PixelBuffer(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      data_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Color PixelBuffer::get(int x, int y) const {
    if (!contains(x, y)) return Color::clear();
    return data_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelBuffer::set(int x, int y, Color c) {
    if (contains(x, y)) data_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void PixelBuffer::fill(Color c) { std::fill(data_.begin(), data_.end(), c); }

// Needs a non-empty buffer, since a zero width would divide by zero below; sample() checks first.
Color PixelBuffer::fetch(int x, int y, TextureWrapMode wrap) const {
    if (wrap == TextureWrapMode::Clamp) {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    } else {
        // The remainder of a negative number is negative in C++, hence the second step: x = -1
        // with width 4 gives -1, then 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    }
    return data_[static_cast<std::size_t>(y) * width_ + x];
}

Color PixelBuffer::sample(float u, float v, FilterMode filter, TextureWrapMode wrap) const {
    if (data_.empty()) return Color::clear();
    // Pixel centres lie at half steps: u = 0.5 on width 4 gives 1.5, an even blend of pixels 1 and
    // 2.
    const float fx = u * width_ - 0.5f;
    const float fy = v * height_ - 0.5f;
    if (filter == FilterMode::Point) {
        return fetch(static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)), wrap);
    }
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    const Color bottom = colors::lerp(fetch(x0, y0, wrap), fetch(x0 + 1, y0, wrap), tx);
    const Color top = colors::lerp(fetch(x0, y0 + 1, wrap), fetch(x0 + 1, y0 + 1, wrap), tx);
    return colors::lerp(bottom, top, ty);
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(std::max(0, width), std::max(0, height)), format_(format), mipChain_(mipChain) {}

const PixelBuffer& Texture2D::pixels() const {
    // Allocated on first use: most store textures are only ever measured.
    if (!pixels_) {
        pixels_ = std::make_unique<PixelBuffer>(width_, height_, Color::white());
        if (source_) {
            PixelBuffer decoded;
            if (source_(decoded) && decoded.width() == width_ && decoded.height() == height_)
                *pixels_ = std::move(decoded);
            // Cleared after a failure too, so a bad source is not retried and its captured data is
            // freed.
            source_ = nullptr;
        }
    }
    return *pixels_;
}

PixelBuffer& Texture2D::writable() {
    pixels();
    return *pixels_;
}

std::vector<Color> Texture2D::GetPixels() const {
    const auto d = pixels().data();
    return {d.begin(), d.end()};
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    auto d = writable().data();
    std::copy_n(colors.begin(), std::min(colors.size(), d.size()), d.begin());
}

}  // namespace engine
