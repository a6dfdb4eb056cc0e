#pragma once

#include <cstdint>

namespace engine {

// The engine's one seedable random source (main thread), so runs and tests can repeat.
struct Random {
    static void InitState(std::uint64_t seed);
    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, max].
    static float Range(float min, float max);
};

}  // namespace engine
