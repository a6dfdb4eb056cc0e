/*
 * Computes gradient noise from a shuffled table that is built on first use and is the same in
 * every run. A point is split into its grid cell and the offset within it; the cell's four corners
 * each pick a gradient through the table, and the four results are blended along x, then along y.
 */
#include "engine/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace engine {
namespace {

// A fixed shuffle of 0..255, written twice so corner lookups never wrap.
const std::array<std::uint8_t, 512>& Permutation() {
    static const std::array<std::uint8_t, 512> table = [] {
        std::array<std::uint8_t, 256> p{};
        std::iota(p.begin(), p.end(), std::uint8_t{0});
        std::uint32_t state = 0x9E3779B9u;
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            // Swaps each slot with one at or below it, which keeps the table a permutation. The
            // shift drops the low bits, which vary least in this kind of generator.
            std::swap(p[static_cast<std::size_t>(i)], p[(state >> 8) % static_cast<std::uint32_t>(i + 1)]);
        }
        std::array<std::uint8_t, 512> twice{};
        for (std::size_t i = 0; i < 512; ++i) twice[i] = p[i & 255];
        return twice;
    }();
    return table;
}

// Its slope is zero at 0 and 1, so neighbouring cells join without a crease; Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The dot product of the offset with one of eight unit-ish gradients picked by the hash.
float Gradient(std::uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    const auto& p = Permutation();
    const float fx = std::floor(x), fy = std::floor(y);
    // Floor and mask also hold for negative input: x = -0.25 gives cell 255 with offset 0.75.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
    const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const auto hash = [&](int i, int j) {
        // The index is at most 255 + 256 = 511, the last entry of the doubled table.
        return p[static_cast<std::size_t>(p[static_cast<std::size_t>(i)] + j)];
    };
    const float bottom = Lerp(Gradient(hash(xi, yi), dx, dy), Gradient(hash(xi + 1, yi), dx - 1, dy), u);
    const float top =
        Lerp(Gradient(hash(xi, yi + 1), dx, dy - 1), Gradient(hash(xi + 1, yi + 1), dx - 1, dy - 1), u);
    // The raw value lies within about ±1; moved to 0..1.
    return std::clamp((Lerp(bottom, top, v) + 1) * 0.5f, 0.0f, 1.0f);
}

}  // namespace engine
