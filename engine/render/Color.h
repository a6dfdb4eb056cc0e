/*
 * A plain colour value with channel-wise arithmetic, usable in constant expressions. Results are
 * not clamped, so sums and scaled colours can leave 0..1, and alpha is treated like the other
 * channels.
 */
#pragma once

#include <algorithm>

namespace engine {

// Linear RGBA, each channel nominally 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Exact float comparison, so computed colours may differ by rounding.
    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    // t is not limited to 0..1 and extrapolates beyond it; black to white at 0.25 gives 0.25 grey
    // with alpha 1.
    static constexpr Color lerp(const Color& x, const Color& y, float t) { return x * (1 - t) + y * t; }
};

}  // namespace engine
