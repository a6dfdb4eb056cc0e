/*
 * Both Range functions draw from one generator with a fixed starting seed, so the sequence repeats
 * from run to run until InitState changes it.
 */
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 g(0x5eed);
    return g;
}

}  // namespace

void Random::InitState(std::uint64_t seed) { generator().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both its bounds, hence the - 1.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(generator());
}

}  // namespace engine
