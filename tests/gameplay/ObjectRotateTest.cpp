#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/SceneitemRotate.h"
#include "tests/support/EngineFixture.h"

namespace {

class ObjectRotate : public support::EngineFixture {};

TEST_F(ObjectRotate, TurnsBySpeedEachFrameUntilStopped) {
    auto* object = engine::GameObject::Create("Fan");
    auto* rotate = object->AddComponent<SceneitemRotate>();
    rotate->speed = 2.5f;
    stepFrames(4);
    const float turned = object->transform()->localEulerAngles().z;
    EXPECT_GT(turned, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<int>(turned / 2.5f + 0.5f)) * 2.5f, turned);
    rotate->stop = true;
    stepFrames(4);
    EXPECT_FLOAT_EQ(object->transform()->localEulerAngles().z, turned);
}

}  // namespace
