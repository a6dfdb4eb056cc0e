#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/StandardEffects.h"
#include "engine/ui/Canvas.h"
#include "panels/effects/BlinkEffect.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "panels/effects/RippleEffect.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/HostFixture.h"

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
    GameObject::Create("Rain")->AddComponent<riffeffect>();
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
    GameObject::Find("Rain")->SetActive(false);  // the ripple belongs to its scene switch, not the manager
    EXPECT_EQ(Frame(), plain);
}

// Each effect alone through the story's numbers: on, it changes the frame; off again, the frame is the
// plain one, whether an off number, its own end or the component's switch turns it off.
TEST_F(MainCameraEffects, EachEffectTurnedOffAloneGivesBackThePlainFrame) {
    manager->Init_Camera_ImageEffect();
    const std::vector<Color> plain = Frame();
    const auto number = [this](int n) { return [this, n] { host->Camera_ImageEffect_Effect(n, "", {}); }; };
    struct Case {
        std::string name;
        std::function<void()> on, off;  // no off: the effect ends by itself
    };
    const std::vector<Case> cases{
        {"noise and grain 7/8", number(7), number(8)},
        {"tone mapping 21/40", number(21), number(40)},
        {"fisheye 50/51", number(50), number(51)},
        {"blur 58/55", number(58), number(55)},
        {"slow light blur 60/54", number(60), number(54)},
        {"grayscale 72/71", number(72), number(71)},
        {"water drops 82/81", number(82), number(81)},
        {"twirl pulse 10", number(10), nullptr},
        {"vortex pulse 15", number(15), nullptr},
        {"sun shafts 942", number(942), [this] { manager->sunshafts->setEnabled(false); }},
        {"rain ripple while its switch is active",
         [] { GameObject::Create("Rain")->AddComponent<riffeffect>(); },
         [] { GameObject::Find("Rain")->SetActive(false); }},
        {"nightfall and daybreak",
         [this] { manager->StartCoroutine(manager->Day_Night_Transition("0_0.6_0.5_-1", false)); },
         [this] { manager->StartCoroutine(manager->Day_Night_Transition("-1_0_0.5_-1", false)); }},
    };
    // The camera draws every frame, as in play: the water drop's wave moves on only as it is drawn.
    const auto play = [this](double seconds) {
        for (double t = 0; t < seconds; t += frameTime) {
            stepFrames(1);
            camera->Render();
        }
    };
    for (const Case& c : cases) {
        c.on();
        play(2);  // an off number racing an "on" still rising would never settle
        EXPECT_NE(Frame(), plain) << c.name << " changes the frame";
        if (c.off) c.off();
        play(6);  // the longest pulse, the vortex, winds up for almost 5 s
        EXPECT_EQ(Frame(), plain) << c.name << " gives back the plain frame";
    }
}

// Branch 12 wakes with a blink in the dark. The dark is a kind 36 record still running, so a restore
// fires it again; the eyes close once and are hidden again, so a restore does not blink them.
class BranchTwelveWake : public MainSceneFixture {
protected:
    void Take() {
        manager = Camera_ImageEffect_Manager::Share();
        ASSERT_NE(manager, nullptr);
        camera = manager->gameObject()->GetComponent<Camera>();
        camera->targetTexture = std::make_shared<RenderTexture>(16, 9);
        camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
        eyes = manager->gameObject()->GetComponent<PostProcess::BlinkEffect>();
        ASSERT_NE(eyes, nullptr);
    }
    // Steps `seconds` and counts the blinks that start meanwhile.
    int Blinks(double seconds) {
        int blinks = 0;
        bool was = eyes->state != PostProcess::BlinkEffect::State::Idle;
        for (double t = 0; t < seconds; t += frameTime) {
            stepFrames(1);
            const bool now = eyes->state != PostProcess::BlinkEffect::State::Idle;
            blinks += now && !was;
            was = now;
        }
        return blinks;
    }
    bool EyesShown() { return host->current_chapter_->Scenes[1]->FindSceneObjectWithID("1_2_06")->IsShown(); }

    Camera_ImageEffect_Manager* manager = nullptr;
    Camera* camera = nullptr;
    PostProcess::BlinkEffect* eyes = nullptr;
};

TEST_F(BranchTwelveWake, ABlinkInTheDarkAndARestoreFiresTheKeptDarkAgain) {
    Enter(12);
    Take();
    const int first = eyes->state != PostProcess::BlinkEffect::State::Idle ? 1 : 0;
    EXPECT_EQ(first + Blinks(2), 1) << "one blink on waking";
    EXPECT_FALSE(EyesShown());
    EXPECT_EQ(state().currentTriggerEffect, 1222);
    EXPECT_TRUE(manager->screenoverlay->enabled());
    EXPECT_FLOAT_EQ(manager->screenoverlay->intensity, 0.8f);
    const Color dark = camera->Render().pixels().get(8, 4);
    EXPECT_NEAR(dark.r, 0.1f, 1e-4) << "black at 0.8 keeps a fifth of the grey";

    // On to the call's first line, so the resume starts past the line that darkens and blinks.
    for (int tap = 0; tap < 4 && state().current_chatdata == "1;20;1"; ++tap) {
        Chat::Share()->Chat_Message_onClick();  // the first tap may only finish the typing
        step(1);
    }
    ASSERT_EQ(state().current_chatdata, "1;20;2");
    engine().setApplicationFocus(false);  // the phone puts the game away: it saves
    RestoreFromTheFiles();
    Take();
    EXPECT_FALSE(EyesShown());
    EXPECT_EQ(Blinks(2), 0);
    EXPECT_TRUE(manager->screenoverlay->enabled()) << "the kept record fired again";
    EXPECT_FLOAT_EQ(manager->screenoverlay->intensity, 0.8f);
    EXPECT_NEAR(camera->Render().pixels().get(8, 4).r, 0.1f, 1e-4);
    EXPECT_EQ(state().currentTriggerEffect, 1222);
}

}  // namespace
