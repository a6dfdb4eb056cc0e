/*
 * Checks delayed destruction by stepping frames of a fixed length and asking a Ref whether its
 * object still lives, as a Ref turns false once the object is gone.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class TimedDestroy : public support::EngineFixture {};

TEST_F(TimedDestroy, AnObjectGoesAtTheEndOfTheFrameItsScaledTimeRunsOut) {
    frameTime = 0.25f;
    const Ref<GameObject> later(GameObject::Create("Later"));
    const Ref<GameObject> now(GameObject::Create("Now"));
    // At 0.25 s a frame, three frames make 0.75 s and the fourth reaches the full second.
    Destroy(later.get(), 1);
    Destroy(now.get(), 0);
    stepFrames(1);
    EXPECT_FALSE(now) << "no time: as a plain destroy";
    stepFrames(2);
    EXPECT_TRUE(later);
    stepFrames(1);
    EXPECT_FALSE(later) << "gone in the frame that reached one second";
}

TEST_F(TimedDestroy, TheClockIsScaledAndAnObjectAlreadyGoneIsForgotten) {
    frameTime = 0.5f;
    Time::setTimeScale(0.5f);
    const Ref<GameObject> slow(GameObject::Create("Slow"));
    // Each frame counts 0.5 * 0.5 = 0.25 s, so the delay takes four frames, not two.
    Destroy(slow.get(), 1);
    stepFrames(3);
    EXPECT_TRUE(slow) << "0.75 s of game time";
    stepFrames(1);
    EXPECT_FALSE(slow);
    // Back at full scale, the four frames below run 2 s, well past the 1 s delay still pending.
    Time::setTimeScale(1);

    GameObject* twice = GameObject::Create("Twice");
    Destroy(twice, 1);
    Destroy(twice);
    stepFrames(4);  // the timed one finds nothing left and does no harm
}

}  // namespace
