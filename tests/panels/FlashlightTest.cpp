#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "foundation/Common_Valuable.h"
#include "story/scene/Flashlight.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// A 100 × 100 screen over world -5..5: screen (50 + 10x, 50 + 10y) is world (x, y).
class FlashlightTest : public support::EngineFixture {
protected:
    FlashlightTest() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->setPosition({0, 0, -10});
        cam->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(100, 100);
        GameObject* lightObject = GameObject::Create("Flashlight");
        lightObject->transform()->setPosition({0, 0, -5});
        light = lightObject->AddComponent<Light>();
        flashlight = lightObject->AddComponent<Flashlight>();
        GameObject* door = GameObject::Create("1_2_05 keypad");
        door->transform()->setPosition({2, 1, 0});
        target = door->AddComponent<GamePlaySceneObjects>();
        stepFrames(1);
    }
    void Search(int mode, float seconds) {
        flashlight->SetNewSearchTarget(mode, "-1", "", seconds);
        flashlight->targetSceneObject = target;
    }
    static Vector2 Screen(float x, float y) { return {50 + 10 * x, 50 + 10 * y}; }

    Light* light = nullptr;
    Flashlight* flashlight = nullptr;
    GamePlaySceneObjects* target = nullptr;
};

TEST_F(FlashlightTest, SearchFindsTheTargetOnceWhenThePointerComesNear) {
    Search(2, 2);
    EXPECT_FLOAT_EQ(light->spotAngle, 25);
    Input::QueuePointerDown(Screen(-3, -3));
    stepFrames(1);
    EXPECT_FALSE(flashlight->searchFinished);
    const Vector3 aimFar = flashlight->transform()->localEulerAngles();
    Input::QueuePointerMove(Screen(2.5f, 1.2f));
    stepFrames(1);
    EXPECT_TRUE(flashlight->searchFinished);
    EXPECT_NE(flashlight->transform()->localEulerAngles(), aimFar) << "the light follows the pointer";
    Input::QueuePointerUp(Screen(2.5f, 1.2f));
    stepFrames(1);
}

TEST_F(FlashlightTest, HoldMustLastLongerThanItsSecondsAndRestartsWhenLifted) {
    Search(3, 2);
    Input::QueuePointerDown(Screen(2, 1));
    step(1.5);
    Input::QueuePointerUp(Screen(2, 1));
    stepFrames(1);
    EXPECT_FALSE(flashlight->isEngaged);
    EXPECT_FALSE(flashlight->searchFinished);
    Input::QueuePointerDown(Screen(2, 1));
    step(2.0);
    EXPECT_FALSE(flashlight->searchFinished) << "exactly the seconds is not yet enough";
    step(0.1);
    EXPECT_TRUE(flashlight->searchFinished);
}

TEST_F(FlashlightTest, PointingTurnsToTheTargetAndWithoutOneShowsUnturned) {
    flashlight->SetLightPositionToTarget(4, "1_2_05", "-1");
    EXPECT_FLOAT_EQ(light->spotAngle, 45);
    EXPECT_TRUE(logged("no object '1_2_05'")) << "no scene view here: nothing to point at";
    EXPECT_EQ(flashlight->transform()->localEulerAngles(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(flashlight->gameObject()->activeSelf());

    Common_Valuable::ply_cur_GPState().flashLightTrigger = "2%-1%5";
    flashlight->SetFlashLightOff();
    EXPECT_FALSE(flashlight->gameObject()->activeSelf());
    EXPECT_TRUE(Common_Valuable::ply_cur_GPState().flashLightTrigger.empty());
}

}  // namespace
