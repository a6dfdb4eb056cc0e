#pragma once

#include "engine/Math.h"

namespace engine::colors {

constexpr Color multiply(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color scale(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
constexpr Color add(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color lerp(Color x, Color y, float t) { return add(scale(x, 1 - t), scale(y, t)); }
constexpr Color red() { return {1, 0, 0, 1}; }

}  // namespace engine::colors
