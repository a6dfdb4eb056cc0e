#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"

// Colours as hexadecimal text "RRGGBB" (upper case, no leading mark, alpha left out).
struct ColorExtension {
    static std::string ToHex(engine::Color32 color);
    static std::string ToHex(engine::Color color) { return ToHex(engine::Color32::From(color)); }
    // Red, green and blue from the digit pairs at 0, 2 and 4 (white space around a pair's digit
    // allowed), alpha 255; opaque white when `hex` is shorter or a pair is not hexadecimal.
    static engine::Color32 HexToColor32(std::string_view hex);
    static engine::Color HexToColor(std::string_view hex) { return HexToColor32(hex).ToColor(); }
};
