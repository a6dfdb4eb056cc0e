/*
 * Samples the noise at 800 points along a slanted line and checks its range, repeatability,
 * smoothness and period.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/PerlinNoise.h"

namespace {

TEST(PerlinNoise, SmoothRepeatableAndBetweenZeroAndOne) {
    float lowest = 1, highest = 0, steepest = 0;
    for (int i = -400; i < 400; ++i) {
        // The line passes through negative coordinates too: x runs from about -29.2 to 29.2 while
        // y falls from about 20 to -13.3.
        const float x = i * 0.0731f, y = i * -0.0417f + 3.3f;
        const float v = engine::PerlinNoise(x, y);
        lowest = std::min(lowest, v), highest = std::max(highest, v);
        EXPECT_EQ(v, engine::PerlinNoise(x, y));
        steepest = std::max(steepest, std::abs(engine::PerlinNoise(x + 0.001f, y) - v));
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(highest - lowest, 0.4f) << "it varies";
    // A change below 0.01 over a step of 0.001 keeps the slope along x under 10 per unit.
    EXPECT_LT(steepest, 0.01f) << "a small step changes it a little";
    EXPECT_FLOAT_EQ(engine::PerlinNoise(3, 7), 0.5f) << "flat at whole coordinates";
    EXPECT_FLOAT_EQ(engine::PerlinNoise(-2, 5), engine::PerlinNoise(254, 261)) << "repeats every 256";
}

}  // namespace
