/*
 * Runs the blink effect on a virtual clock and checks its fade states, its blink counter and the
 * pixels it draws. A test starts a blink either directly on the effect or by setting blink1 on the
 * separate trigger object, then steps time and reads the effect's public fields.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "panels/effects/BlinkEffect.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using PostProcess::BlinkEffect;

class BlinkEffectTest : public support::EngineFixture {
protected:
    BlinkEffectTest() {
        GameObject* cam = GameObject::Create("Main Camera");
        effect = cam->AddComponent<BlinkEffect>();
        // The trigger sits on another object and nothing here links the two; it has to find the
        // effect itself.
        trigger = GameObject::Create("Eyes")->AddComponent<blink>();
        stepFrames(1);
    }
    RenderTexture Draw() {
        RenderTexture src(8, 8), dst(8, 8);
        src.pixels().fill({0.8f, 0.6f, 0.4f, 1});
        effect->OnRenderImage(src, dst);
        return dst;
    }
    BlinkEffect* effect = nullptr;
    blink* trigger = nullptr;
};

TEST_F(BlinkEffectTest, OneBlinkClosesQuicklyAndOpensSlowlyTheClosedEyeIsBlack) {
    EXPECT_GT(Draw().pixels().get(4, 4).r, 0.5f) << "open at rest";
    effect->Blink();
    // Two frames would be 0.033 s, still inside the fade-in.
    stepFrames(3);  // 0.05 s: past the 0.0459 s fade-in
    EXPECT_FLOAT_EQ(effect->time, 1);
    EXPECT_EQ(effect->state, BlinkEffect::State::FadingOut);
    const Color shut = Draw().pixels().get(4, 4);
    EXPECT_EQ(shut, (Color{0, 0, 0, 1}));
    step(0.85);
    EXPECT_EQ(effect->state, BlinkEffect::State::Idle);
    EXPECT_FLOAT_EQ(effect->time, 0);
}

TEST_F(BlinkEffectTest, TheTriggerCountsBlinksAndFiresAfterTheChosenNumber) {
    trigger->blinkNum = 3;
    for (int i = 1; i <= 4; ++i) {
        trigger->blink1 = true;
        step(1.0);
        EXPECT_FALSE(trigger->blink1);
        // The count returns to 0 at the third blink, so four blinks read 1, 2, 0, 1.
        EXPECT_EQ(effect->blinkCount, i % 3) << "blink " << i;
    }
    trigger->blinkNum = 1;
    effect->blinkCount = 0;
    trigger->blink1 = true;
    step(1.0);
    EXPECT_EQ(effect->blinkCount, 0) << "one blink: fires after every blink";
}

TEST_F(BlinkEffectTest, ACurvatureOfZeroDrawsWithTheStandardMaterial) {
    effect->curvature = 0;
    Draw();
    // The property is absent until a curved draw writes it, so its absence shows that the curved
    // material was not set up.
    EXPECT_FALSE(effect->materialCurved->HasProperty("_Curvature"));
    effect->curvature = 1;
    Draw();
    EXPECT_FLOAT_EQ(effect->materialCurved->GetFloat("_Curvature"), 0.297f);
}

}  // namespace
