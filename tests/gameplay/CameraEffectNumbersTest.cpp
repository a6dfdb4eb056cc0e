/*
 * Numbered camera effects are played through the host on a bare camera that carries the effect
 * components, and the results are read from the play state's list of kept numbers, the follow-up
 * routine and the components themselves. Replaying that list is how a restore brings the look
 * back. The manager share and the side-story flag are static, so the fixture resets both around a
 * test. Timed effects need the clock stepped, and tests that do so for long switch the host's
 * object off first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/HostFixture.h"

namespace {

using namespace engine;

// The body runs only once something starts the routine, so the flag tells a started follow-up from
// one that was dropped. The flag is held by reference and must outlive the routine.
Routine SetFlag(bool& flag) {
    flag = true;
    co_return;
}

class CameraEffectNumbers : public BareHostFixture {
protected:
    CameraEffectNumbers() {
        // The share is reset before the new manager exists, so that a manager from an earlier test
        // cannot be handed out.
        Camera_ImageEffect_Manager::Reset_Share();
        Common_Valuable::ISsidestory = false;
        camera = GameObject::Create("Main Camera");
        auto* cam = camera->AddComponent<Camera>();
        cam->targetTexture = std::make_shared<RenderTexture>(8, 8);
        // The channels differ on purpose: a rendered pixel with equal red, green and blue can then
        // only come from the grayscale effect.
        cam->backgroundColor = {0.9f, 0.1f, 0.1f, 1};
        manager = camera->AddComponent<Camera_ImageEffect_Manager>();
        blur = camera->AddComponent<BlurOptimized>();
        gray = camera->AddComponent<Grayscale>();
        camera->AddComponent<NoiseAndGrain>();
        camera->AddComponent<Tonemapping>();
        camera->AddComponent<engine::Fisheye>();
        camera->AddComponent<ShuiDiEffect>();
        manager->Init_Camera_ImageEffect();
        state().currentCameraEffects.clear();
    }
    ~CameraEffectNumbers() override {
        Camera_ImageEffect_Manager::Reset_Share();
        Common_Valuable::ISsidestory = false;
    }
    std::vector<std::int32_t>& kept() { return state().currentCameraEffects; }

    GameObject* camera = nullptr;
    Camera_ImageEffect_Manager* manager = nullptr;
    BlurOptimized* blur = nullptr;
    Grayscale* gray = nullptr;
};

TEST_F(CameraEffectNumbers, TheKeptListFollowsEachFamily) {
    struct Case {
        std::vector<std::int32_t> numbers;
        std::vector<std::int32_t> after;
    };
    // A number can replace its relative (21 then 27 leaves 27), end it (72 then 77 leaves nothing)
    // or stand beside another family (72 and 58 both stay). A repeat is listed once, and 50 and 51
    // come and go without touching 86. The numbers of the last row are not kept at all.
    const std::vector<Case> cases{
        {{7, 8}, {}},         {{7, 7}, {7}},
        {{21, 27}, {27}},     {{21, 27, 40}, {}},
        {{72, 58}, {72, 58}}, {{58, 59, 55}, {}},
        {{72, 71}, {71}},     {{70}, {70}},
        {{72, 77}, {}},       {{82, 83}, {83}},
        {{83, 81}, {}},       {{50, 86, 51}, {86}},
        {{86, 87}, {}},       {{1, 2, 6, 10, 15, 20, 56, 74, 942, 999}, {}},
    };
    for (const auto& c : cases) {
        kept().clear();
        for (auto n : c.numbers) host->Camera_ImageEffect_Effect(n, "", {});
        EXPECT_EQ(kept(), c.after) << "numbers starting with " << c.numbers.front();
    }
    kept().clear();
    Common_Valuable::ISsidestory = true;
    host->Camera_ImageEffect_Effect(72, "", {});
    host->Camera_ImageEffect_Effect(58, "", {});
    EXPECT_TRUE(kept().empty()) << "a side story keeps nothing";
    EXPECT_TRUE(gray->enabled()) << "but its effects play";
}

TEST_F(CameraEffectNumbers, FollowUpsStartOrAreDropped) {
    struct Case {
        std::int32_t number;
        bool started;  // at once, before any frame
    };
    for (const Case& c : std::vector<Case>{
             {86, true}, {87, true}, {999, true}, {50, true}, {82, true}, {1, false}, {4, false}}) {
        bool followed = false;
        // The flag is read before any frame is stepped, so a follow-up that merely waits for its
        // effect would count as not started.
        host->Camera_ImageEffect_Effect(c.number, "", SetFlag(followed));
        EXPECT_EQ(followed, c.started) << c.number;
    }
    bool followed = false;
    host->Camera_ImageEffect_Effect(58, "", SetFlag(followed));
    step(1);
    EXPECT_TRUE(followed) << "the blur rise ends and starts it";
}

TEST_F(CameraEffectNumbers, WithoutAManagerTheFollowUpStillStartsAndTheListStillChanges) {
    camera->SetActive(false);  // an inactive manager is not found
    // Resetting after the deactivation forces a new lookup, which then meets only the inactive
    // object.
    Camera_ImageEffect_Manager::Reset_Share();
    bool followed = false;
    host->Camera_ImageEffect_Effect(72, "", SetFlag(followed));
    EXPECT_TRUE(followed);
    EXPECT_EQ(kept(), std::vector<std::int32_t>{72});
    EXPECT_TRUE(logged("no camera-effect manager"));
}

TEST_F(CameraEffectNumbers, KeptGrayscaleAndBlurComeBackGreyAndBlurredOnARestore) {
    host->gameObject()->SetActive(false);  // no chapter start while the clock runs
    host->Camera_ImageEffect_Effect(72, "", {});
    host->Camera_ImageEffect_Effect(58, "", {});
    step(1.5);
    // Initialising again puts the components back as on a fresh scene while the kept list still
    // holds 72 and 58, which is the state a restore starts from.
    manager->Init_Camera_ImageEffect();
    ASSERT_FALSE(gray->enabled());
    // This must be a copy: kept() is a reference to the very vector that the replayed effects
    // change, so looping over it directly could invalidate the iterators.
    const std::vector<std::int32_t> saved = kept();
    for (auto n : saved) host->Camera_ImageEffect_Effect(n, "", {});
    step(1.5);
    EXPECT_TRUE(gray->enabled());
    EXPECT_TRUE(blur->enabled());
    EXPECT_FLOAT_EQ(blur->blurSize, 10);
    RenderTexture& frame = camera->GetComponent<Camera>()->Render();
    const Color p = frame.pixels().get(4, 4);
    EXPECT_FLOAT_EQ(p.r, p.g);
    EXPECT_FLOAT_EQ(p.g, p.b);
    // Compared as a set, because the order of the numbers after the replay does not matter here.
    EXPECT_EQ((std::set<std::int32_t>(kept().begin(), kept().end())), (std::set<std::int32_t>{72, 58}));
}

TEST_F(CameraEffectNumbers, AShakeMovesTheChapterOnlyByMinusStrengthOrZeroAndPutsItBack) {
    auto* chapter = GameObject::Create("Chapter")->AddComponent<ChapterSceneGroup>();
    chapter->transform()->setLocalPosition({0, 0, 3});
    host->current_chapter_ = chapter;
    host->gameObject()->SetActive(false);  // no chapter start: the shake runs on the chapter's object
    // A fixed seed makes the random offsets repeatable, so the sampled frames show both values on
    // both axes every time.
    Random::InitState(7);
    chapter->StartCoroutine(host->ShakeScene(0.5f, 5, nullptr));
    // The sets gather the distinct offsets seen. With strength 5 they must end as exactly -5 and
    // 0, so a +5 or a value in between fails the test.
    std::set<float> xs, ys;
    for (int i = 0; i < 40; ++i) {
        const Vector3 p = chapter->transform()->localPosition();
        xs.insert(p.x), ys.insert(p.y);
        EXPECT_FLOAT_EQ(p.z, 3);
        stepFrames(1);
    }
    EXPECT_EQ(xs, (std::set<float>{-5, 0}));
    EXPECT_EQ(ys, (std::set<float>{-5, 0}));
    EXPECT_EQ(chapter->transform()->localPosition(), (Vector3{0, 0, 3}));
}

TEST_F(CameraEffectNumbers, AdvancedEffectKeepsItsRecordOutsideSideStories) {
    camera->AddComponent<ScreenOverlay>();
    host->gameObject()->SetActive(false);  // no chapter start while the clock runs
    state().currentTriggerEffect = -1;
    host->AdvanceCameraEffect(1, "0_0.8_2_-1", 1107);
    EXPECT_EQ(state().currentTriggerEffect, 1107);
    EXPECT_TRUE(host->AdvanceEffectRunning());
    step(2.2);
    EXPECT_FALSE(host->AdvanceEffectRunning());
    // The record must still be 1107 after this second effect, not 1200, since a side story leaves
    // it alone.
    Common_Valuable::ISsidestory = true;
    host->AdvanceCameraEffect(9, "", 1200);
    EXPECT_EQ(state().currentTriggerEffect, 1107);
}

}  // namespace

namespace {

TEST_F(CameraEffectNumbers, CameraKindsReadTheirContentsWholeFirst) {
    auto* story = GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
    auto* chapter = GameObject::Create("Chapter")->AddComponent<ChapterSceneGroup>();
    host->current_chapter_ = chapter;
    struct Case {
        std::int32_t kind;
        std::string content;
        bool goesOn;
    };
    // Broken content makes the handler return false, while empty content is accepted by kinds 36
    // and 42. The rows share one manager and one list, so the checks after the loop also cover
    // what the rejected rows left behind: only the 72 of the first row may be kept.
    for (const Case& c : std::vector<Case>{{13, "72", true},
                                           {13, "x_5", false},
                                           {36, "", true},
                                           {36, "1", false},
                                           {36, "1:0_0.8", false},
                                           {36, "x:0_0.8_1_-1", false},
                                           {36, "4:90", true},
                                           {42, "", true},
                                           {42, "0.1", true}}) {
        EXPECT_EQ(story->HandlerSwitcher(c.kind, c.content, 5), c.goesOn)
            << c.kind << " '" << c.content << "'";
    }
    EXPECT_FALSE(manager->onAdvanceEffect) << "no broken content left the flag set";
    EXPECT_EQ(kept(), std::vector<std::int32_t>{72});
}

}  // namespace
