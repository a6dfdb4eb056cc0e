/*
 * Offers colour arithmetic as free functions, unclamped and applied to alpha as well, plus a
 * strict parser for one hexadecimal channel that reports bad input as an empty optional.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace engine::colors {

constexpr Color multiply(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color scale(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
constexpr Color add(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
// t outside 0..1 extrapolates.
constexpr Color lerp(Color x, Color y, float t) { return add(scale(x, 1 - t), scale(y, t)); }
constexpr Color red() { return {1, 0, 0, 1}; }

// One channel written as hexadecimal digits ("FF", "7f", "a"): one or two digits, nothing else.
constexpr std::optional<std::uint8_t> hexChannel(std::string_view digits) {
    // Two digits at most keep the value within 255, so the cast below loses nothing.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) return std::nullopt;
        // "7f" gives 7 * 16 + 15 = 127; a single "a" gives 10, not 170.
        value = value * 16 + d;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace engine::colors
