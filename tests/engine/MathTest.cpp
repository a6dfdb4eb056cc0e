/*
 * Checks vector distance and stepping towards a target, including the cases where the target is
 * within reach or already reached.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

using engine::Vector3;

TEST(VectorMoves, MoveTowardsStepsAtMostMaxDeltaAndLandsExactlyOnTheTarget) {
    struct Case {
        Vector3 from, to;
        float maxDelta;
        Vector3 expected;
    };
    // The diagonal case is 5 long, so a step of 1 gives 3/5 and 4/5. In the last case distance and
    // step are both zero, where dividing by the distance would give NaN.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 2.5f, {2.5f, 0, 0}},    // a plain step
        {{0, 0, 0}, {3, 4, 0}, 1.0f, {0.6f, 0.8f, 0}},  // along the diagonal
        {{9, 0, 0}, {10, 0, 0}, 2.5f, {10, 0, 0}},      // within reach: exactly on target, no overshoot
        {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}},        // already there
    };
    for (const Case& c : cases) {
        const Vector3 moved = Vector3::MoveTowards(c.from, c.to, c.maxDelta);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(moved.z, c.expected.z, 1e-5f);
    }
    EXPECT_FLOAT_EQ(Vector3::Distance({0, 0, 0}, {3, 4, 0}), 5.0f);
    EXPECT_FLOAT_EQ(engine::Vector2::Distance({1, 1}, {4, 5}), 5.0f);
}
