/*
 * Turns an object with a rotating component frame by frame and reads its local Euler angles back,
 * checking that the turn adds up, halts and can run backwards.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/SceneitemRotate.h"
#include "tests/support/EngineFixture.h"

namespace {

class ObjectRotate : public support::EngineFixture {};

// Exactly `speed` degrees about the depth axis each frame, tilted objects keeping their tilt.
TEST_F(ObjectRotate, TurnsBySpeedEachFrameUntilStopped) {
    auto* object = engine::GameObject::Create("Fan");
    object->transform()->setLocalEulerAngles({10.0f, 20.0f, 30.0f});
    auto* rotate = object->AddComponent<SceneitemRotate>();
    rotate->speed = 2.5f;
    const auto z = [object] { return object->transform()->localEulerAngles().z; };
    stepFrames(1);
    EXPECT_FLOAT_EQ(z(), 32.5f);
    stepFrames(3);
    EXPECT_FLOAT_EQ(z(), 40.0f);
    EXPECT_FLOAT_EQ(object->transform()->localEulerAngles().x, 10.0f);
    EXPECT_FLOAT_EQ(object->transform()->localEulerAngles().y, 20.0f);

    // Stopped frames are not caught up later: turning resumes from 40, and two frames at -1 end at
    // 38 whatever the length of the pause.
    rotate->stop = true;
    stepFrames(4);
    EXPECT_FLOAT_EQ(z(), 40.0f);
    rotate->stop = false;
    rotate->speed = -1.0f;
    stepFrames(2);
    EXPECT_FLOAT_EQ(z(), 38.0f);
}

}  // namespace
