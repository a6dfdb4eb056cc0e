// Angles read back from turned objects, the camera that keeps its target, a screen point on a camera
// canvas's plane, and the vertical stack that sizes a scroll view's content.
#include <gtest/gtest.h>

#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// `Reading` folds an angle into the range from 0 up to but not including 360. `WholeDegrees`
// rounds after that fold and does not fold again, so 720.5 gives 0.5 and then 1, while -0.2 gives
// 359.8 and then 360.
TEST(Angles, ReadingsLieFromZeroUpTo360AndRoundToWholeDegrees) {
    struct Case {
        float degrees;
        float reading;
        int whole;
    };
    const Case cases[] = {
        {-30, 330, 330},  // a hand turned back past twelve
        {360, 0, 0},      // a beam brought round to level reads level
        {720.5f, 0.5f, 1},     {-360, 0, 0},
        {359.6f, 359.6f, 360},  // just below 360 rounds up to 360, never to 0
        {-0.2f, 359.8f, 360},  {59.4f, 59.4f, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(angles::Reading(c.degrees), c.reading, 1e-3f);
        EXPECT_EQ(angles::WholeDegrees(c.degrees), c.whole);
    }
}

// The difference is folded to the shorter way round before it is scaled: from 10 to 350 it is -20,
// so halfway is 0. The result is not folded, which is why 360 and -20 are expected as they stand.
TEST(Angles, LerpTakesTheShorterArcAndBetweenIsUnsigned) {
    struct Case {
        float from, to, t, expected;
    };
    const Case cases[] = {
        {340, 0, 0.5f, 350},  // over 360, not back through 180
        {340, 0, 1, 360},     // lands on 360, which reads 0
        {0, -20, 1, -20},    {20, 0, 0.25f, 15}, {10, 350, 0.5f, 0}, {0, 90, 2, 90},  // t is clamped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angles::LerpAngle(c.from, c.to, c.t), c.expected, 1e-3f) << c.from << "->" << c.to;
    EXPECT_NEAR(angles::Between({0, 1, 0}, {1, 0, 0}), 90, 1e-3f);
    EXPECT_NEAR(angles::Between({0, 1, 0}, {-1, 0, 0}), 90, 1e-3f) << "no sign";
    // The vectors need not have length 1: the -3 here changes nothing but the direction.
    EXPECT_NEAR(angles::Between({0, 1, 0}, {0, -3, 0}), 180, 1e-3f);
    EXPECT_NEAR(angles::Between({0, 1, 0}, {1, 1, 0}), 45, 1e-3f);
    // A vector of length zero has no direction, and the answer is 0 rather than a division by
    // zero.
    EXPECT_FLOAT_EQ(angles::Between({0, 0, 0}, {1, 0, 0}), 0);
}

class RotationAndLayout : public support::EngineFixture {};

TEST_F(RotationAndLayout, ATurnedObjectReadsItsZAndUpThroughItsParents) {
    GameObject* parent = GameObject::Create("Clock");
    GameObject* hand = GameObject::Create("Hand", parent);
    parent->transform()->setLocalEulerAngles({0, 0, 30});
    hand->transform()->setLocalEulerAngles({0, 0, -90});
    // The local angle leaves the parent out: -90 reads as 270.
    EXPECT_NEAR(angles::LocalZ(*hand->transform()), 270, 1e-3f);
    // The parent's 30 and the hand's -90 add up to -60, which reads as 300.
    EXPECT_NEAR(angles::WorldZ(*hand->transform()), 300, 1e-3f);
    const Vector3 up = angles::Up(*hand->transform());  // turned 60° clockwise from twelve
    EXPECT_NEAR(up.x, std::sin(60 * math::kDegToRad), 1e-4f);
    EXPECT_NEAR(up.y, 0.5f, 1e-4f);
}

TEST_F(RotationAndLayout, ACameraThatKeepsItsTargetLetsDrawingsAddUp) {
    GameObject* go = GameObject::Create("MaskCam");
    auto* cam = go->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(4, 4);
    cam->backgroundColor = Color::clear();
    struct Dot : Behaviour, PostRenderHandler {
        int x = 0;
        // Each render puts its dot one pixel further right, so the dots left in the target tell
        // which frames survived. Four renders just fill the width of 4.
        void OnPostRender() override { RenderTexture::active->pixels().set(x++, 0, Color::white()); }
    };
    go->AddComponent<Dot>();
    cam->Render();
    cam->Render();
    EXPECT_EQ(cam->targetTexture->pixels().get(0, 0), Color::clear())
        << "a clearing camera forgets the last frame";
    EXPECT_EQ(cam->targetTexture->pixels().get(1, 0), Color::white());
    // From here on the target keeps its pixels. The dot of the second render at x 1 stays, and the
    // next two add x 2 and x 3.
    cam->clearFlags = Camera::ClearFlags::Nothing;
    cam->Render();
    cam->Render();
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(cam->targetTexture->pixels().get(x, 0), Color::white()) << x;
}

TEST_F(RotationAndLayout, AScreenPointLandsOnTheCanvasPlaneOfItsCamera) {
    Screen::setResolution(1920, 1080);
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->transform()->setPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    GameObject* root = GameObject::Create("Canvas");
    root->UseRectTransform();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    stepFrames(1);
    Vector3 world;
    // No camera is passed, yet the point has to come out as seen by the canvas's own
    // `worldCamera`.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(root->rectTransform(), {1440, 810},
                                                                         nullptr, world));
    // 1440 of 1920 is halfway from the centre to the right edge. The half height is 5, so the half
    // width is 5 × 1920 / 1080, about 8.89, and half of that is about 4.44.
    EXPECT_NEAR(world.x, 5 * 1920.0f / 1080 / 2, 1e-4f);
    EXPECT_NEAR(world.y, 2.5f, 1e-4f);
    EXPECT_NEAR(world.z, root->transform()->position().z, 1e-4f);
    // Without a rectangle there is no plane to hit, so the call reports failure.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(nullptr, {0, 0}, nullptr, world));
}

TEST_F(RotationAndLayout, AVerticalStackGrowsItsContentSoTheBottomShowsTheNewest) {
    Screen::setResolution(1080, 1920);
    GameObject* root = GameObject::Create("UI");
    root->UseRectTransform();
    root->AddComponent<Canvas>();
    auto box = [](const char* name, GameObject* parent, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent);
        go->UseRectTransform()->setSizeDelta(size);
        return go;
    };
    GameObject* view = box("View", root, {600, 400});
    view->AddComponent<Image>();
    GameObject* content = box("Content", view, {600, 400});
    // Anchors and pivot sit at the top centre, so the top edge stays in place and added height
    // goes downwards.
    content->rectTransform()->setAnchorMin({0.5f, 1});
    content->rectTransform()->setAnchorMax({0.5f, 1});
    content->rectTransform()->setPivot({0.5f, 1});
    auto* stack = content->AddComponent<VerticalLayoutGroup>();
    stack->spacing = 10;
    stack->paddingTop = 20;
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    GameObject* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        last = box("Bubble", content, {300, 100});
        // Even bubbles sit left and odd ones right, as in a chat. The stack may only change y.
        last->rectTransform()->setAnchoredPosition({i % 2 ? 100.0f : -100.0f, 0});
    }
    GameObject* hidden = box("Hidden", content, {300, 500});
    // An inactive child takes no room. Counted, it would add its 500 and one more gap of 10 to the
    // height below.
    hidden->SetActive(false);
    stepFrames(1);
    EXPECT_FLOAT_EQ(stack->StackHeight(), 20 + 5 * 100 + 4 * 10);
    // The content was made 400 high and has grown to the stack's 20 + 500 + 40 = 560, which is 160
    // more than the view shows.
    EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 560);
    // Above the fifth bubble lie the padding of 20 and four bubbles with their gaps, 110 each, so
    // it starts 460 down.
    EXPECT_FLOAT_EQ(last->rectTransform()->anchoredPosition().y, -(20 + 4 * 110));
    EXPECT_FLOAT_EQ(last->rectTransform()->anchoredPosition().x, -100) << "each keeps its side";
    // Position 0 is the bottom of the scroll range. The last bubble ends at 460 + 100 = 560, the
    // lower edge of the content, so both edges meet that of the view.
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(last->rectTransform()->worldRect().y, view->rectTransform()->worldRect().y, 1e-3f)
        << "the newest bubble sits on the view's bottom edge";
}

}  // namespace
