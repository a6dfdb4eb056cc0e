// The UI and button helpers at their times and sizes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/media/Animator.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/helpers/BackGround_Scale_Tool.h"
#include "panels/helpers/ButtonGetPixelOnClick.h"
#include "panels/helpers/ButtonOnClick.h"
#include "panels/helpers/MStyle.h"
#include "panels/helpers/animationcontoller.h"
#include "panels/helpers/guifade.h"
#include "tests/panels/PanelFixture.h"

namespace panels_test {
namespace {

class HelpersTest : public PanelFixture {
protected:
    template <class T>
    T* Made(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
};

TEST_F(HelpersTest, ButtonOnClickRunsItsStoryKindWithIdMinusOneOrOnlyLogs) {
    auto* button = engine::GameObject::Create("Kick")->AddComponent<engine::Button>();
    auto* onClick = button->gameObject()->AddComponent<ButtonOnClick>();
    stepFrames(1);  // binds when it first runs
    button->Press();
    EXPECT_TRUE(logged("KickOnClick"));
    EXPECT_FALSE(logged("trigger kind"));
    EXPECT_EQ(logLines(engine::LogLevel::Warning).size(), 0u);

    onClick->trigger_type = 17;
    onClick->trigger_content = "0;0";
    button->Press();
    EXPECT_TRUE(cutscenes[0]->IsOpen());
    EXPECT_EQ(state().currentTriggerAnimationPanelNumber, 0);

    // A camera-effect number, kept in the play state as the story's own would be.
    onClick->trigger_type = 13;
    onClick->trigger_content = "72";
    button->Press();
    EXPECT_EQ(state().currentCameraEffects, (std::vector<std::int32_t>{72}));
}

TEST_F(HelpersTest, BackgroundFitterFillsTheBaseWidthAndShiftsByHalfTheOverflow) {
    auto* tool = Made<BackGround_Scale_Tool>("Fitter");
    auto* base = engine::GameObject::Create("Base")->UseRectTransform();
    auto* background = engine::GameObject::Create("Background")->UseRectTransform();
    base->setSizeDelta({1080, 1920});
    background->setSizeDelta({540, 1200});
    tool->Base_RectTransform = base;
    tool->BackGround_RectTransform = background;
    stepFrames(1);  // fits when it first runs
    EXPECT_FLOAT_EQ(tool->scale_rate, 2.0f);
    EXPECT_EQ(background->localScale(), (engine::Vector3{2, 2, 1}));
    EXPECT_FLOAT_EQ(background->localPosition().y, 0.0f);
    tool->Change_Content_Position(1);
    EXPECT_FLOAT_EQ(background->localPosition().y, 240.0f);
    tool->Change_Content_Position(2);
    EXPECT_FLOAT_EQ(background->localPosition().y, -240.0f);
    EXPECT_FLOAT_EQ(tool->newposition_y, -240.0f);

    // A background without width leaves everything as it was.
    background->setSizeDelta({0, 1200});
    tool->Scale_Content();
    EXPECT_TRUE(logged("has no width; the scale stays"));
    EXPECT_FLOAT_EQ(tool->scale_rate, 2.0f);
    EXPECT_FLOAT_EQ(background->localPosition().y, -240.0f);
}

TEST_F(HelpersTest, GuifadeFadesInOverTwoSecondsShowsUntilFiveAndFadesOutInTwoThirds) {
    frameTime = 0.05f;
    auto* fade = Made<guifade>("Fade");
    auto* group = fade->gameObject()->AddComponent<engine::CanvasGroup>();
    group->setAlpha(0);
    step(1.0);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.03f);
    step(1.1);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FALSE(fade->TextIn);
    step(2.85);  // 4.95 s
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    step(0.35);  // the fade-out starts the frame after the 5 seconds
    EXPECT_NEAR(group->alpha(), 0.58f, 0.1f);
    step(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(fade->TextOut);

    // FadeIn while fading out turns round at once; FadeOut while fading in stops the fade-in.
    group->setAlpha(0.5f);
    fade->FadeOut();
    step(0.1);
    EXPECT_LT(group->alpha(), 0.5f);
    const float turned = group->alpha();
    fade->FadeIn();
    step(0.1);
    EXPECT_GT(group->alpha(), turned);
    fade->FadeOut();
    EXPECT_FALSE(fade->TextIn);
}

TEST_F(HelpersTest, GuifadesSceneLoadEndsWhenTheTitleCannotLoad) {
    auto* fade = Made<guifade>("Fade");
    const engine::Coroutine load = fade->StartCoroutine(fade->LoadingScene());
    step(4);
    EXPECT_TRUE(load.done());
    EXPECT_TRUE(logged("guifade: the scene \"Title\" could not be loaded"));
}

TEST_F(HelpersTest, TapDrivenAnimationRunsThreeSlowerBurstsThenFiresTheEnd) {
    frameTime = 0.05f;
    auto* runner =
        engine::GameObject::Create(animationcontoller::kAnimatorObject)->AddComponent<engine::Animator>();
    auto* taps = Made<animationcontoller>("Taps");
    taps->endTriggerID = "5";
    stepFrames(1);
    EXPECT_FLOAT_EQ(runner->speed, 0.0f);

    // Fired ids are records of the test chapter: "30", "126", "120" and "122" have none and are
    // logged as missing; "5" runs its record.
    taps->click();
    EXPECT_FLOAT_EQ(runner->speed, 1.0f);
    taps->click();  // during a burst: nothing
    EXPECT_EQ(taps->count, 1);
    step(0.85);
    EXPECT_FALSE(logged("trigger id 126"));
    step(0.1);
    EXPECT_TRUE(logged("(trigger id 30)"));
    EXPECT_TRUE(logged("(trigger id 126)"));
    EXPECT_FALSE(logged("(trigger id 120)"));
    step(0.1);
    EXPECT_TRUE(logged("(trigger id 120)"));
    EXPECT_FLOAT_EQ(runner->speed, 0.0f);

    taps->click();
    EXPECT_FLOAT_EQ(runner->speed, 0.7f);
    step(1.55);
    EXPECT_TRUE(logged("(trigger id 122)"));
    taps->click();
    EXPECT_FLOAT_EQ(runner->speed, 0.5f);
    step(2.05);
    EXPECT_FLOAT_EQ(runner->speed, 0.0f);
    EXPECT_TRUE(Ran().empty());

    taps->click();
    EXPECT_EQ(taps->count, 4);
    EXPECT_FLOAT_EQ(runner->speed, 0.0f);  // frozen
    EXPECT_EQ(Ran(), std::vector<std::string>{"r5"});
}

TEST_F(HelpersTest, TapDrivenAnimationWithoutItsAnimatorStillFires) {
    auto* taps = Made<animationcontoller>("Taps");
    stepFrames(1);
    taps->click();
    step(1.1);
    EXPECT_EQ(logCount("no animator on \"00_003_3 (runcontrol)\""), 1u);
    EXPECT_TRUE(logged("(trigger id 120)"));
}

TEST_F(HelpersTest, ScreenStyleZeroHidesTheOtherStylesPiecesAndMovesNothing) {
    auto* shown = Made<MStyleDisplay>("OtherStyleOnly");
    auto* moved = Made<MStylePosition>("Side");
    moved->gameObject()->UseRectTransform()->setAnchoredPosition({10, 0});
    stepFrames(1);
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(moved->gameObject()->rectTransform()->anchoredPosition().x, 10.0f);
}

TEST_F(HelpersTest, PixelProbeReadsTheTexelUnderThePointerOrSaysNotOnclick) {
    engine::Screen::setResolution(1920, 1080);
    auto texture = std::make_shared<engine::Texture2D>(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            texture->SetPixel(x, y, x < 50 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 0, 0, 0.2f});
    auto* object = engine::GameObject::Create("Picture");
    object->UseRectTransform()->setSizeDelta({100, 100});
    auto* probe = object->AddComponent<ButtonGetPixelOnClick>();
    auto probeAt = [&](engine::Vector2 at) {
        engine::Input::QueuePointerMove(at);
        stepFrames(1);
        engine::Log::clear();
        probe->ButtonOnClick();
    };

    probeAt({960, 540});  // nothing selected yet
    EXPECT_TRUE(logged("not onclick: the clicked object has no picture"));

    auto* picture = object->AddComponent<engine::Image>();
    engine::EventSystem::current()->SetSelectedGameObject(object);
    probeAt({960, 540});
    EXPECT_TRUE(logged("not onclick: the clicked object has no picture"));  // no sprite yet

    picture->sprite = engine::Sprite::Create(texture);
    probeAt({930, 540});  // texel (20, 50)
    EXPECT_EQ(probe->x, 20);
    EXPECT_TRUE(logged("onclick:have color: RGBA(1.00, 0.00, 0.00, 1.00)"));
    probeAt({990, 540});
    EXPECT_TRUE(logged("not onclick: not colorpixel :RGBA(0.00, 0.00, 0.00, 0.20)"));
    probeAt({1200, 540});
    EXPECT_TRUE(logged("lies outside the picture's texture"));
}

}  // namespace
}  // namespace panels_test
