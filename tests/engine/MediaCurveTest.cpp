#include <gtest/gtest.h>

#include "engine/media/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(MediaCurve, HoldsEndValuesAtAndBeyondTheKeys) {
    const AnimationCurve fadeOut{Keyframe{0, 1}, Keyframe{0.829f, 0}};
    struct Case {
        float time, value;
    } cases[] = {
        {-5, 1}, {0, 1}, {0.829f, 0}, {1, 0}, {100, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(fadeOut.Evaluate(c.time), c.value) << "t=" << c.time;
}

TEST(MediaCurve, HermiteBetweenKeys) {
    // Flat tangents: smoothstep, so the middle is exact and a quarter is 0.15625.
    const auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    // Matching tangents make a straight line.
    const auto line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    // Tangents are per unit time, so a long segment scales them.
    const AnimationCurve sloped{Keyframe{0, 0, 0, 1}, Keyframe{2, 0, 1, 0}};
    EXPECT_FLOAT_EQ(sloped.Evaluate(1), 0.0f);
    EXPECT_FLOAT_EQ(sloped.Evaluate(0.5f), 0.1875f);  // 0.09375 if the span were ignored
}

TEST(MediaCurve, EmptyAndSingleKeyAndUnorderedKeys) {
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(3), 0.0f);
    EXPECT_FLOAT_EQ((AnimationCurve{Keyframe{1, 7}}).Evaluate(-1), 7.0f);
    AnimationCurve curve;
    curve.AddKey(1, 10);
    curve.AddKey(0, 0);
    curve.AddKey(1, 20);  // same time replaces
    ASSERT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 20.0f);
}

}  // namespace
