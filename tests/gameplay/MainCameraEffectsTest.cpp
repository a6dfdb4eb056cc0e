#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/StandardEffects.h"
#include "engine/ui/Canvas.h"
#include "panels/effects/BlinkEffect.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "tests/gameplay/HostFixture.h"

namespace {

using namespace engine;

class MainCameraEffects : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        manager = Camera_ImageEffect_Manager::Share();
        ASSERT_NE(manager, nullptr);
        camera = manager->gameObject()->GetComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        // The picture is small so a thousand frames of CPU pixels stay quick.
        camera->targetTexture = std::make_shared<RenderTexture>(16, 9);
        camera->backgroundColor = {0.6f, 0.3f, 0.2f, 1};
    }
    std::vector<Color> Frame() {
        const auto d = camera->Render().pixels().data();
        return {d.begin(), d.end()};
    }

    Camera_ImageEffect_Manager* manager = nullptr;
    Camera* camera = nullptr;
};

TEST_F(MainCameraEffects, TheGameplayCanvasIsTheCameraCanvasAndOnlyTheStorysEffectIsOn) {
    EXPECT_EQ(Camera::main(), camera);
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->eventCamera(), camera);
    // The hallway's first line brings the rain's water drops.
    EXPECT_EQ(state().currentCameraEffects, std::vector<std::int32_t>{82});
    for (auto* b : camera->gameObject()->GetComponents<Behaviour>())
        if (dynamic_cast<ImageEffect*>(b)) {
            EXPECT_EQ(b->enabled(), b == manager->shuidi.get() || dynamic_cast<PostProcess::BlinkEffect*>(b))
                << "the blink rests open and always draws";
        }
    EXPECT_FALSE(logged("no usable shader"));
}

TEST_F(MainCameraEffects, AllEffectsOnForAThousandFramesLeaveNothingInThePool) {
    manager->Init_Camera_ImageEffect();
    const std::vector<Color> plain = Frame();
    for (int n : {7, 21, 50, 58, 72, 82, 942}) host->Camera_ImageEffect_Effect(n, "", {});
    manager->StartCoroutine(manager->Twirl_Screen({0.3f, 0.3f}, 100000, {0.5f, 0.5f}, {}));
    manager->StartCoroutine(manager->Vortex_Screen({0.4f, 0.4f}, 100000, {0.5f, 0.5f}, {}));
    manager->StartCoroutine(manager->Day_Night_Transition("0_0.6_0.5_-1", false));
    auto& pool = RenderTexturePool::shared();
    int heldAtTen = 0;
    for (int frame = 1; frame <= 1000; ++frame) {
        stepFrames(1);
        camera->Render();
        ASSERT_EQ(pool.outstanding(), 0) << "frame " << frame;
        if (frame == 10) heldAtTen = pool.held();
    }
    EXPECT_LE(pool.held(), heldAtTen);
    for (auto* b : camera->gameObject()->GetComponents<Behaviour>())
        if (dynamic_cast<ImageEffect*>(b)) {
            EXPECT_TRUE(b->enabled()) << "every effect was on";
        }
    EXPECT_NE(Frame(), plain);

    manager->CloseAllEffect();
    EXPECT_TRUE(manager->shuidi->enabled());
    EXPECT_TRUE(manager->screenoverlay->enabled());
    EXPECT_TRUE(manager->sunshafts->enabled());
    manager->Init_Camera_ImageEffect();
    EXPECT_EQ(Frame(), plain);
}

}  // namespace
