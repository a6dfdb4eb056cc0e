/*
 * Turns PNG bytes into floating-point colours through libpng's simplified API, going through a
 * temporary 8-bit buffer and assigning `out` only once the whole decode has succeeded.
 */
#include "engine/resources/PngDecode.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace engine {

bool decodePng(std::string_view bytes, PixelBuffer& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Must be set before PNG_IMAGE_SIZE and the stride are computed, since both depend on it.
    image.format = PNG_FORMAT_RGBA;
    const auto width = static_cast<int>(image.width);
    const auto height = static_cast<int>(image.height);
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A negative stride writes the last file row first, so row 0 ends up at the bottom.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    PixelBuffer pixels(width, height);
    auto data = pixels.data();
    // Four bytes make a pixel: pixel 2 takes bytes 8 to 11, and a byte of 51 becomes 0.2.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = Color{rgba[i * 4] / 255.0f, rgba[i * 4 + 1] / 255.0f, rgba[i * 4 + 2] / 255.0f,
                        rgba[i * 4 + 3] / 255.0f};
    out = std::move(pixels);
    return true;
}

}  // namespace engine
