/*
 * Runs the camera's image effects through their manager on a virtual clock and checks strengths,
 * on/off states and, for day and night, rendered pixels. Each effect is a coroutine on the manager
 * that changes a component of the same camera object and may start a follow-up routine when it is
 * done. The first step of a routine happens inside the starting call, so many checks read values
 * before any frame has passed. Longer effects also set onAdvanceEffect while they run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "foundation/Common_Valuable.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "story/kinds/AdvancedEffectContent.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Serves as the follow-up routine. It has no wait, so it finishes as soon as it is started. The
// flag is held by reference and must outlive the routine.
Routine SetFlag(bool& flag) {
    flag = true;
    co_return;
}

class CameraEffectManager : public support::EngineFixture {
protected:
    void SetUp() override {
        // The shared manager is static, so it is cleared before a new one is made and again in
        // TearDown; otherwise a test could meet the manager of the one before.
        Camera_ImageEffect_Manager::Reset_Share();
        camera = GameObject::Create("Main Camera");
        // A small off-screen target, which lets the day and night test read single pixels back.
        camera->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(8, 8);
        manager = camera->AddComponent<Camera_ImageEffect_Manager>();
        blur = camera->AddComponent<BlurOptimized>();
        gray = camera->AddComponent<Grayscale>();
        noise = camera->AddComponent<NoiseAndGrain>();
        twirl = camera->AddComponent<Twirl>();
        vortex = camera->AddComponent<Vortex>();
        tone = camera->AddComponent<Tonemapping>();
        fish = camera->AddComponent<engine::Fisheye>();
        drops = camera->AddComponent<ShuiDiEffect>();
        overlay = camera->AddComponent<ScreenOverlay>();
        sun = camera->AddComponent<engine::SunShafts>();
        // Comes after all effects have been added, so that each of them starts switched off.
        manager->Init_Camera_ImageEffect();
        // These are also the values a finished blur returns to, which the blur tests check at the
        // end.
        blur->downsample = 0, blur->blurSize = 0, blur->blurIterations = 1;
    }
    void TearDown() override { Camera_ImageEffect_Manager::Reset_Share(); }

    void Start(Routine r) { manager->StartCoroutine(std::move(r)); }

    GameObject* camera = nullptr;
    Camera_ImageEffect_Manager* manager = nullptr;
    BlurOptimized* blur = nullptr;
    Grayscale* gray = nullptr;
    NoiseAndGrain* noise = nullptr;
    Twirl* twirl = nullptr;
    Vortex* vortex = nullptr;
    Tonemapping* tone = nullptr;
    engine::Fisheye* fish = nullptr;
    ShuiDiEffect* drops = nullptr;
    ScreenOverlay* overlay = nullptr;
    engine::SunShafts* sun = nullptr;
};

// Targets are downsample 2, size 10 and 4 iterations. The starting call already takes one step,
// from size 0 to 0.5 and from 1 iteration to 2. Each value stops at its own target: downsample is
// there after one frame, the iterations after two.
TEST_F(CameraEffectManager, BlurPulseRisesToItsTargetsFallsBackAndThenStartsTheFollowUp) {
    bool followed = false;
    Start(manager->Blur_Screen(2, 10, 4, 1, SetFlag(followed), 0));
    EXPECT_TRUE(blur->enabled());
    std::vector<int> downsamples{blur->downsample};
    std::vector<int> iterations{blur->blurIterations};
    EXPECT_FLOAT_EQ(blur->blurSize, 0.5f);
    int frames = 0;
    float top = 0;
    // The limit of 200 frames makes a pulse that never ends fail the test instead of hanging it.
    while (blur->enabled() && frames < 200) {
        stepFrames(1);
        ++frames;
        downsamples.push_back(blur->downsample);
        iterations.push_back(blur->blurIterations);
        top = std::max(top, blur->blurSize);
    }
    EXPECT_EQ((std::vector<int>(downsamples.begin(), downsamples.begin() + 3)), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ((std::vector<int>(iterations.begin(), iterations.begin() + 3)), (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(top, 10);
    EXPECT_EQ(blur->downsample, 0);
    EXPECT_EQ(blur->blurIterations, 1);
    // The fall goes in steps and may pass zero, so the end size is not compared for equality.
    EXPECT_LE(blur->blurSize, 0);
    EXPECT_TRUE(followed);
}

// Size decides when the blur ends. From 0.2 it runs out within five frames, and the other two
// values are then set to 0 and 1 wherever they stand.
TEST_F(CameraEffectManager, SlowBlurOffStopsAtSizeZeroAndForcesTheRest) {
    blur->setEnabled(true);
    blur->downsample = 2, blur->blurSize = 0.2f, blur->blurIterations = 4;
    Start(manager->Blur_Screen_Slow(2, 10, 4, 1, {}, 2));
    stepFrames(5);
    EXPECT_FALSE(blur->enabled());
    EXPECT_EQ(blur->downsample, 0);
    EXPECT_EQ(blur->blurIterations, 1);
}

TEST_F(CameraEffectManager, GrayscaleFlashStepsToItsTargetThenSwitchesOffTheFrameAfter) {
    Start(manager->Grayscale_Screen(-1, nullptr, {}, 0.05f));
    int frames = 0;
    while (gray->rampOffset > -1 + 1e-4f && frames < 40) {
        stepFrames(1);
        ++frames;
    }
    // From 0 to -1 in steps of 0.05 takes 20 steps. The first falls in the starting call, which
    // leaves about 19 frames; the tolerance covers rounding.
    EXPECT_NEAR(frames, 19, 1);
    EXPECT_TRUE(gray->enabled());
    stepFrames(2);
    EXPECT_FALSE(gray->enabled());
    EXPECT_FLOAT_EQ(gray->rampOffset, 0);
}

// Started past its target, the flash still draws one frame at the target before switching off.
TEST_F(CameraEffectManager, GrayscaleFlashStartedPastItsTargetShowsTheTargetForOneFrame) {
    struct Case {
        const char* what;
        float from, target;
    };
    // One case for each direction, since the test for having passed the target turns round with
    // the sign.
    const Case cases[] = {{"above its target", 0.8f, 0.5f}, {"below its target", -0.8f, -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gray->rampOffset = c.from;
        Start(manager->Grayscale_Screen(c.target, nullptr, {}, 0.05f));
        EXPECT_TRUE(gray->enabled());
        EXPECT_FLOAT_EQ(gray->rampOffset, c.target);
        stepFrames(1);
        EXPECT_FALSE(gray->enabled());
        EXPECT_FLOAT_EQ(gray->rampOffset, 0);
    }
}

TEST_F(CameraEffectManager, GrayscaleTransitionModesOnTheVirtualClock) {
    // A leftover from an earlier effect, which the new transition must not start from.
    gray->rampOffset = 0.5f;
    Start(manager->GrayScale_Transition_Screen(1, 1, "", true, nullptr, {}));
    EXPECT_FLOAT_EQ(gray->rampOffset, 0) << "mode 1 starts from 0";
    step(0.5);
    // Half of the one-second duration gives half the strength, within a few frames' worth of
    // tolerance.
    EXPECT_NEAR(gray->rampOffset, 0.5f, 0.05f);
    step(0.6);
    EXPECT_GE(gray->rampOffset, 1);
    EXPECT_TRUE(gray->enabled()) << "kept on";

    bool followed = false;
    Start(manager->GrayScale_Transition_Screen(0, 0.01f, "", false, nullptr, SetFlag(followed)));
    EXPECT_FLOAT_EQ(gray->rampOffset, 0.01f);
    stepFrames(2);
    EXPECT_FALSE(gray->enabled());
    EXPECT_TRUE(followed);

    followed = false;
    // With no time to run, the follow-up starts in the same call and the strength stays at its
    // starting 0 instead of going to 1 as in the first run.
    Start(manager->GrayScale_Transition_Screen(1, 0, "", true, nullptr, SetFlag(followed)));
    EXPECT_TRUE(followed) << "a duration of 0 ends at once";
    EXPECT_FLOAT_EQ(gray->rampOffset, 0);
}

TEST_F(CameraEffectManager, TwirlAndVortexWindUpThenSnapBack) {
    Start(manager->Twirl_Screen({0.3f, 0.3f}, 180, {0.5f, 0.5f}, {}));
    Start(manager->Vortex_Screen({0.4f, 0.4f}, 720, {0.5f, 0.5f}, {}));
    // 180 over 90 frames is 2 a frame, and 720 over 144 frames is 5 a frame. Each pair of checks
    // looks one frame before the end and at it. The twirl's angle stays at 180 after the effect
    // goes off.
    stepFrames(89);
    EXPECT_TRUE(twirl->enabled());
    stepFrames(1);
    EXPECT_FALSE(twirl->enabled());
    EXPECT_FLOAT_EQ(twirl->angle, 180);
    stepFrames(53);
    EXPECT_TRUE(vortex->enabled());
    stepFrames(1);
    EXPECT_FALSE(vortex->enabled());
}

TEST_F(CameraEffectManager, SwitchesAndTimedEffects) {
    Start(manager->Noise_N_Grain_Screen(1, 1, 10, 10, 0, 0, {}));
    Start(manager->Tonemapping_Screen(5, 1, {}));
    Start(manager->Fisheye(true, {}));
    Start(manager->ShuiDi(1, true, {}));
    EXPECT_TRUE(noise->enabled());
    EXPECT_EQ(tone->type, 5);
    EXPECT_FLOAT_EQ(fish->strengthY, 0.75f);
    EXPECT_EQ(drops->color, (Color{1, 0, 0, 1}));
    // Long enough for the noise pulse to end, while the tone mapping was switched on to stay.
    step(3.1);
    EXPECT_FALSE(noise->enabled()) << "a pulse ends off";
    EXPECT_TRUE(tone->enabled());
    bool followed = false;
    // The value 9 is no known switch: tone mapping stays on, and the follow-up still starts so
    // that what waits behind it goes on.
    Start(manager->Tonemapping_Screen(5, 9, SetFlag(followed)));
    EXPECT_TRUE(followed) << "an unknown switch only finishes";
    EXPECT_TRUE(tone->enabled());
}

TEST_F(CameraEffectManager, CloseAllKeepsWaterDropsOverlayAndSunShaftsInitSwitchesEverythingOff) {
    Start(manager->Blur_Screen(2, 10, 4, 1, {}, 1));
    Start(manager->Tonemapping_Screen(2, 1, {}));
    Start(manager->ShuiDi(0, true, {}));
    Start(manager->SunShafts(camera->transform(), {}));
    manager->ScreenOverlay_ForScreenChange(nullptr, 0.5f, true);
    // Lets the effects settle first, so CloseAllEffect meets them in their lasting state.
    step(3.5);
    manager->CloseAllEffect();
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(tone->enabled());
    EXPECT_TRUE(drops->enabled());
    EXPECT_TRUE(sun->enabled());
    EXPECT_TRUE(overlay->enabled());
    manager->Init_Camera_ImageEffect();
    // Goes through the camera's components instead of the fixture's pointers, so an effect added
    // to the fixture later is covered as well. The camera and the manager are no image effects and
    // are passed over.
    for (auto* b : camera->GetComponents<Behaviour>())
        if (dynamic_cast<ImageEffect*>(b)) {
            EXPECT_FALSE(b->enabled());
        }
}

// The bare object has a manager and no effects. The missing blur is logged and skipped, but the
// chain of routines must not stop there.
TEST_F(CameraEffectManager, AStarterWithoutItsEffectStillStartsTheFollowUp) {
    GameObject* bare = GameObject::Create("Bare");
    auto* lone = bare->AddComponent<Camera_ImageEffect_Manager>();
    bool followed = false;
    lone->StartCoroutine(lone->Blur_Screen(2, 10, 4, 1, SetFlag(followed), 1));
    EXPECT_TRUE(followed);
    EXPECT_TRUE(logged("no blur on Bare"));
}

TEST_F(CameraEffectManager, DayAndNightRisesAndStaysOrFallsAndClearsTheRecord) {
    Common_Valuable::CurrentTriggerEffect() = 7;
    // The second field is the target and the third the duration: 0.8 over 2 s gives 0.4 after one
    // second. The rise starts from 0 although the first field is 0.5.
    Start(manager->Day_Night_Transition("0.5_0.8_2_-1", false));
    EXPECT_TRUE(manager->onAdvanceEffect);
    EXPECT_FLOAT_EQ(overlay->intensity, 0) << "a rise begins at 0";
    step(1);
    EXPECT_NEAR(overlay->intensity, 0.4f, 0.02f);
    EXPECT_LT(overlay->intensity, 0.8f);
    step(1.1);
    EXPECT_FLOAT_EQ(overlay->intensity, 0.8f);
    EXPECT_TRUE(overlay->enabled());
    EXPECT_FALSE(manager->onAdvanceEffect);
    EXPECT_EQ(Common_Valuable::CurrentTriggerEffect(), 7);

    // A target of 0 is a fall. It ends with the overlay off and the record at -1, whereas the rise
    // above left the record at 7.
    Start(manager->Day_Night_Transition("-1_0_1.5_-1", false));
    step(1.6);
    EXPECT_FALSE(overlay->enabled());
    EXPECT_EQ(Common_Valuable::CurrentTriggerEffect(), -1);

    // Unlike the grayscale transition, a zero duration here goes straight to the target.
    Start(manager->Day_Night_Transition("0_1_0_-1", false));
    EXPECT_FLOAT_EQ(overlay->intensity, 1) << "no duration reaches the target in the first step";
}

// A transition started while another runs takes the overlay over: the older one ends at its next
// step, where it stands, and the newer one reaches its own target and ends.
TEST_F(CameraEffectManager, AnOverlappedDayAndNightEndsAtItsNextStepAndTheNewerRunsToItsEnd) {
    struct Case {
        const char* what;
        const char* older;
        const char* newer;
        float target;
        bool overlayOn;
        int record;  // CurrentTriggerEffect afterwards
    };
    // The older transition has 2 s and is overtaken at 0.5 s, so it would still be running at the
    // later checks if it did not give way. The second row ends on a rise, which keeps the overlay
    // on and the record at 7.
    const Case cases[] = {
        {"a rise overlapped by a fall", "0_0.8_2_-1", "-1_0_1_-1", 0, false, -1},
        {"a fall overlapped by a rise", "0.8_0_2_-1", "0_0.6_1_-1", 0.6f, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Common_Valuable::CurrentTriggerEffect() = 7;
        // The handle is kept because done() is the one way here to tell which of the two routines
        // has ended.
        const Coroutine older = manager->StartCoroutine(manager->Day_Night_Transition(c.older, false));
        step(0.5);
        const Coroutine newer = manager->StartCoroutine(manager->Day_Night_Transition(c.newer, false));
        // One frame is enough for the older routine to notice the newer one, and far too short for
        // the newer one's second.
        stepFrames(1);
        EXPECT_TRUE(older.done());
        EXPECT_FALSE(newer.done());
        EXPECT_TRUE(overlay->enabled()) << "the newer one still works on the overlay";
        step(1.1);
        EXPECT_TRUE(newer.done());
        EXPECT_FLOAT_EQ(overlay->intensity, c.target);
        EXPECT_EQ(overlay->enabled(), c.overlayOn);
        EXPECT_EQ(Common_Valuable::CurrentTriggerEffect(), c.record);
        EXPECT_FALSE(manager->onAdvanceEffect) << "the HUD may come back";
        // The mark of an overlap must be gone as well, not just the running flag.
        EXPECT_FALSE(manager->onDayNightTransitionDuplicate);
    }
}

// Black at 0.6 over a flat colour: the frame keeps 40 % of it exactly when the second is up, more before.
TEST_F(CameraEffectManager, DayAndNightShowsItsBlendExactlyAtItsEndTimeAndLessBefore) {
    auto* cam = camera->GetComponent<Camera>();
    cam->backgroundColor = {0.5f, 0.25f, 1, 1};
    // 0.125 has an exact binary form, so eight frames add up to exactly 1 s without rounding.
    frameTime = 0.125f;  // exact steps, so the last one lands on the end time
    Start(manager->Day_Night_Transition("0_0.6_1_-1_205", false));
    float before = 1;
    for (int frame = 1; frame <= 8; ++frame) {
        stepFrames(1);
        const Color p = cam->Render().pixels().get(4, 4);
        // Dividing by the background's red gives the share of it that is left.
        const float kept = p.r / 0.5f;
        if (frame < 8) {
            EXPECT_GT(kept, 0.4f + 1e-4f) << "frame " << frame;
            // Each frame must be darker than the one before, so a fade that stalls or jumps back
            // fails as well.
            EXPECT_LT(kept, before) << "frame " << frame;
            before = kept;
        } else {
            // 40 % of the background (0.5, 0.25, 1) is (0.2, 0.1, 0.4).
            EXPECT_NEAR(p.r, 0.2f, 1e-5);
            EXPECT_NEAR(p.g, 0.1f, 1e-5);
            EXPECT_NEAR(p.b, 0.4f, 1e-5);
        }
    }
    stepFrames(4);
    EXPECT_NEAR(cam->Render().pixels().get(4, 4).b, 0.4f, 1e-5) << "it stays";
}

TEST_F(CameraEffectManager, SceneBackgroundBlurAndBloodyStageAndAdvancedTwirl) {
    Start(manager->SceneBackgroundTransition("3_1_-1_1_-1"));
    float most = 0;
    // 63 frames are about 1.05 s, just past the first one-second leg. The blur has reached its
    // peak by then, but the effect is still running; the next 1.1 s cover the way down.
    for (int i = 0; i < 63; ++i) {
        stepFrames(1);
        most = std::max(most, blur->blurSize);
    }
    EXPECT_GE(most, 10);
    EXPECT_TRUE(manager->onAdvanceEffect);
    step(1.1);
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(manager->onAdvanceEffect);

    // Kind 4 leaves the flag unset, where kind 3 above set it until its end.
    Start(manager->SceneBackgroundTransition("4_1_-1_1_-1"));
    EXPECT_FALSE(manager->onAdvanceEffect);

    // The overlay swings between 0.2 and 0.6. The lowest and highest values are collected over
    // many frames, so the check does not depend on where the swing is at one moment.
    Start(manager->BloodyStage("203_0.2_0.6_0.5"));
    float low = 1, high = 0;
    for (int i = 0; i < 120; ++i) {
        stepFrames(1);
        if (i < 40) continue;  // the first leg rises from 0
        low = std::min(low, overlay->intensity), high = std::max(high, overlay->intensity);
    }
    EXPECT_NEAR(high, 0.6f, 0.05f);
    EXPECT_NEAR(low, 0.2f, 0.05f);
    // With both bounds at 0 the stage fades out and switches its overlay off.
    Start(manager->BloodyStage("203_0_0_1"));
    step(1.2);
    EXPECT_FALSE(overlay->enabled());

    Start(manager->AdvancedTwirl("95"));
    stepFrames(60);
    // The angle grows in whole steps and stops at the first one that reaches 95, so it ends at 96.
    // The effect stays on until the content "-1" clears it, which needs no frame.
    EXPECT_FLOAT_EQ(twirl->angle, 96);
    EXPECT_TRUE(twirl->enabled());
    Start(manager->AdvancedTwirl("-1"));
    EXPECT_FALSE(twirl->enabled());
    EXPECT_FLOAT_EQ(twirl->angle, 0);
}

TEST_F(CameraEffectManager, AdvancedContentsAreReadWholeFirst) {
    struct Case {
        int effect;
        std::string content;
        bool valid;
    };
    // Effect 1 takes four fields and rejects a fifth that is no number. Effect 4 takes exactly one
    // number here. Effect 9 accepts an empty content.
    for (const Case& c : std::vector<Case>{{1, "0_0.8_2_-1", true},
                                           {1, "0_0.8_2", false},
                                           {1, "0_0.8_2_-1_x", false},
                                           {2, "1_0.5_-1_0.5_-1", true},
                                           {2, "one_0.5_-1_0.5_-1", false},
                                           {3, "203_0.2_0.6", false},
                                           {4, "90", true},
                                           {4, "90_0.3", false},
                                           {4, "ninety", false},
                                           {9, "", true}}) {
        EXPECT_EQ(AdvancedEffectContent::IsValid(c.effect, c.content), c.valid)
            << c.effect << " " << c.content;
    }
    // The duration is missing, so the routine must give up before it raises the flag; nothing
    // would lower it afterwards.
    Start(manager->Day_Night_Transition("0_0.8", false));
    EXPECT_FALSE(manager->onAdvanceEffect) << "a broken content leaves no flag set";
}

}  // namespace
