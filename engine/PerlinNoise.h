#pragma once

namespace engine {

// Classic two-dimensional gradient noise: smooth, repeating every 256 units, about 0 to 1 (0.5 at
// whole coordinates). The same point always gives the same value.
float PerlinNoise(float x, float y);

}  // namespace engine
