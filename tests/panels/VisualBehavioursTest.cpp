/*
 * Runs small visual components inside a simulated engine and checks what they leave on rects,
 * sprites, textures and colours. Most tests build the object inactive, add the component, set its
 * fields and then activate it, so that activation sees the test's values. Time moves only through
 * stepFrames and step, with frameTime fixing the length of a frame where a speed is measured.
 * Random picks are seeded or forced, and the clock that one component reads is set by hand, so
 * each outcome repeats from run to run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "panels/effects/Bubbles.h"
#include "panels/effects/ImageColorchange.h"
#include "panels/effects/PerlinNoise.h"
#include "panels/effects/PictureChangers.h"
#include "panels/effects/S1C6BloodDropObjectEffect.h"
#include "panels/effects/SwipeTrail.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class VisualBehaviours : public support::EngineFixture {
protected:
    // The clock set by a test is static and would outlive it. Clearing it in the destructor gives
    // the next test the ordinary clock back, even when an ASSERT ended this one early.
    ~VisualBehaviours() override { DateTimeWithZoneHK::SetUtcClock(std::nullopt); }
    // Each picture gets its own texture and sprite object, because IndexOf tells pictures apart by
    // pointer and not by content.
    static std::vector<std::shared_ptr<Sprite>> Pictures(int n) {
        std::vector<std::shared_ptr<Sprite>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                std::make_shared<Sprite>(std::make_shared<Texture2D>(1, 1), TextureRect{0, 0, 1, 1}));
        return out;
    }
    // A sprite from outside the list gives -1. In a set of shown indices that value stands out, so
    // a foreign picture fails the comparison instead of being overlooked.
    static int IndexOf(const std::vector<std::shared_ptr<Sprite>>& pictures,
                       const std::shared_ptr<Sprite>& shown) {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i] == shown) return static_cast<int>(i);
        return -1;
    }
};

// The rect starts at its full height of 100 and activation itself drops it to 30, which is why the
// first height is read before any frame. It then grows by 30 at a time, passes the full height at
// 120 and is set back to 100.
TEST_F(VisualBehaviours, BloodTrickleGrowsOnceInStepsThenStopsAtItsFullHeight) {
    GameObject* go = GameObject::Create("Blood");
    go->SetActive(false);
    auto* rect = go->UseRectTransform();
    rect->setSizeDelta({40, 100});
    auto* blood = go->AddComponent<S1C6BloodDropObjectEffect>();
    blood->bloodDropSpeed = 30;
    frameTime = 0.05f;
    go->SetActive(true);
    std::vector<float> heights{rect->sizeDelta().y};
    for (int i = 0; i < 12; ++i) {
        stepFrames(1);
        // Only changes are recorded, so the test fixes the order of the heights but not how many
        // frames each one lasts.
        if (rect->sizeDelta().y != heights.back()) heights.push_back(rect->sizeDelta().y);
    }
    EXPECT_EQ(heights, (std::vector<float>{30, 60, 90, 120, 100}));
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 40);
    // Hiding and showing the object would restart an effect that begins on activation. Four frames
    // later the height must still be 100, not one of the growing steps.
    go->SetActive(false);
    go->SetActive(true);
    stepFrames(4);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 100) << "shown again, it does not grow again";
}

TEST_F(VisualBehaviours, ScrollingNoiseMakesAFreshGreyTextureEachFrame) {
    GameObject* go = GameObject::Create("Fog");
    auto* raw = go->AddComponent<RawImage>();
    go->SetActive(false);
    auto* noise = go->AddComponent<PerlinNoise>();
    noise->width = noise->height = 16;
    noise->transparency = 0.4f;
    go->SetActive(true);
    stepFrames(1);
    // A weak pointer does not keep the texture alive, so it can show after the next frame whether
    // anything else still holds it.
    const std::weak_ptr<Texture> first = raw->texture;
    ASSERT_NE(raw->texture, nullptr);
    // The component stores its picture as the base Texture, and reading a pixel needs the
    // Texture2D behind it. The pixel is compared with CalculateColor before another frame runs,
    // while the component is still in the state that made this texture.
    const Color c = static_cast<const Texture2D&>(*raw->texture).GetPixel(5, 9);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
    EXPECT_EQ(c, noise->CalculateColor(5, 9));
    stepFrames(1);
    EXPECT_TRUE(first.expired()) << "last frame's texture is let go";
    // Two frames have run by now, and together they account for the scroll of -0.04.
    EXPECT_FLOAT_EQ(noise->offsetY, -0.04f);
}

TEST_F(VisualBehaviours, BubblesRiseFromTheEmitterAndAreGoneAfterTenSeconds) {
    Random::InitState(3);
    GameObject* emitter = GameObject::Create("Pot");
    GameObject* proto = GameObject::Create("Bubble");
    // The prototype stays inactive, so it does not rise or expire itself. Only its copies under
    // the emitter do.
    proto->SetActive(false);
    proto->AddComponent<bubble>();
    emitter->SetActive(false);
    emitter->AddComponent<C2bubble>()->bubble = proto;
    emitter->SetActive(true);
    frameTime = 0.1f;
    // Stopping just short of 1.5 s and then just past it pins the interval from both sides: no
    // child at 1.45 s, one at 1.55 s.
    step(1.45);
    EXPECT_EQ(emitter->transform()->childCount(), 0);
    step(0.1);
    ASSERT_EQ(emitter->transform()->childCount(), 1) << "one every 1.5 s";
    stepFrames(1);  // the copy starts in the next frame
    Transform* first = emitter->transform()->GetChild(0);
    const Vector3 start = first->localPosition();
    EXPECT_GE(start.x, -130);
    EXPECT_LE(start.x, 140);
    // The copy has already moved for one frame when its start is read. At 75 units a second and
    // 0.1 s a frame that is 7.5 units, so from -270 it may stand at -262.5 at the highest, plus a
    // little for rounding.
    EXPECT_LE(start.y, -270 + 75 * 0.1f + 1e-3f);
    // The Ref turns false once the bubble is destroyed, while the plain pointer would dangle.
    // After this line's object is gone, only the Ref is asked.
    const Ref<GameObject> firstObject(first->gameObject());
    step(1);
    EXPECT_NEAR(first->localPosition().y - start.y, 75, 1e-2) << "75 units a second";
    step(8.7);
    EXPECT_TRUE(firstObject);
    step(0.5);
    EXPECT_FALSE(firstObject) << "ten seconds after it started";
    // About 11.85 s have passed in all. Bubbles came at 1.5, 3, 4.5, 6, 7.5, 9 and 10.5 s, which
    // makes seven, and the first has gone, so six remain.
    EXPECT_EQ(emitter->transform()->childCount(), 6);
}

TEST_F(VisualBehaviours, PictureChangersShowOnlyTheirPicturesAndWithoutPicturesDoNothing) {
    Random::InitState(11);
    auto* background = GameObject::Create("Background")->AddComponent<Image>();
    GameObject* cam = GameObject::Create("C7");
    cam->SetActive(false);
    auto* c7 = cam->AddComponent<C7cam>();
    c7->imagearr = Pictures(1);
    c7->Background = background;
    c7->changetime = 0.5f;
    cam->SetActive(true);
    // Two seconds cover several change times of 0.5 s, so the single picture has been picked again
    // and again by the time it is checked.
    step(2);
    EXPECT_EQ(background->sprite, c7->imagearr[0]) << "one picture: always that one";

    GameObject* autoObject = GameObject::Create("Auto");
    autoObject->SetActive(false);
    auto* changer = autoObject->AddComponent<AutoChangeSprite>();
    changer->Recycle_Sprite = Pictures(3);
    changer->Background = background;
    autoObject->SetActive(true);
    // Both changers write to the same background. Left running, the first could put its own
    // picture there, which IndexOf would report as -1.
    cam->SetActive(false);
    stepFrames(1);
    std::set<int> shown{IndexOf(changer->Recycle_Sprite, background->sprite)};
    for (int i = 0; i < 60; ++i) {
        // Setting both flags by hand before each frame asks for a new pick at once, without
        // waiting for the component's own timing. Sixty picks from this seed are enough to show
        // every index it can reach.
        changer->change = true;
        changer->changing = false;
        stepFrames(1);
        shown.insert(IndexOf(changer->Recycle_Sprite, background->sprite));
    }
    EXPECT_EQ(shown, (std::set<int>{0, 1})) << "the last picture is never picked";

    // The clock's seconds let a new change through only on a multiple of five.
    DateTimeWithZoneHK::SetUtcClock(DateTime::FromParts(2024, 1, 1, 0, 0, 3));
    // The flag is raised by hand and watched under two clock times: at second 3 it must stay up,
    // at second 5 the next frame lowers it.
    changer->changing = true;
    stepFrames(1);
    EXPECT_TRUE(changer->changing);
    DateTimeWithZoneHK::SetUtcClock(DateTime::FromParts(2024, 1, 1, 0, 0, 5));
    stepFrames(1);
    EXPECT_FALSE(changer->changing);

    auto* bare = GameObject::Create("Bare")->AddComponent<C7cam>();
    bare->Background = background;
    const auto before = background->sprite;
    // The empty list is met in two frames and once more by the direct call. The picture must
    // survive all of them, and the log must hold one line rather than one for each attempt.
    bare->change = true;
    stepFrames(2);
    bare->ChangeImage();
    EXPECT_EQ(background->sprite, before);
    EXPECT_EQ(logCount("a picture changer without pictures does nothing"), 1u);
}

// The pointer is held down from the start, so what decides whether the trail moves is first its
// test flag and later the lifted finger.
TEST_F(VisualBehaviours, SwipeTrailFollowsTheHeldPointerOnlyOnceAllowedAgain) {
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->setPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    // A render target of a known size gives the pointer's pixel position a fixed meaning, whatever
    // the size of the screen.
    camera->targetTexture = std::make_shared<RenderTexture>(200, 100);
    GameObject* go = GameObject::Create("Trail");
    go->transform()->setPosition({1, 1, 4});
    go->SetActive(false);
    auto* trail = go->AddComponent<SwipeTrail>();
    trail->RaycastCam = camera;
    go->SetActive(true);
    Input::QueuePointerDown({150, 75});
    stepFrames(2);
    EXPECT_FALSE(trail->test) << "cleared when it first runs";
    EXPECT_EQ(go->transform()->position(), (Vector3{1, 1, 4}));
    trail->test = true;
    stepFrames(1);
    // Only x and y are taken from this point. The trail keeps its own depth of 4, and its distance
    // from the camera at -10 is therefore 14.
    const Vector3 under = camera->ScreenToWorldPoint({150, 75, 0});
    EXPECT_FLOAT_EQ(go->transform()->position().x, under.x);
    EXPECT_FLOAT_EQ(go->transform()->position().y, under.y);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 4) << "on its own plane";
    EXPECT_FLOAT_EQ(trail->rayDistance, 14);
    Input::QueuePointerUp({150, 75});
    // One frame lets the lifted pointer arrive. The trail is then put back by hand, so any
    // following in the frame after that would show as a move.
    stepFrames(1);
    go->transform()->setPosition({1, 1, 4});
    stepFrames(1);
    EXPECT_EQ(go->transform()->position(), (Vector3{1, 1, 4})) << "a lifted finger leaves it";
}

TEST_F(VisualBehaviours, PulsingTransparencyOnAnyGraphicAndStopKeepsTheLastColour) {
    for (int kind = 0; kind < 3; ++kind) {
        GameObject* go = GameObject::Create("Pulse");
        // The three components share the base Graphic, and the casts give the branches of the
        // conditional that common type.
        Graphic* graphic = kind == 0   ? static_cast<Graphic*>(go->AddComponent<Image>())
                           : kind == 1 ? static_cast<Graphic*>(go->AddComponent<Text>())
                                       : static_cast<Graphic*>(go->AddComponent<RawImage>());
        graphic->color = {0.2f, 0.3f, 0.4f, 1};
        auto* pulse = go->AddComponent<ImageColorchange>();
        pulse->min = 0.5f;
        stepFrames(1);
        // The first frame adds 0.05 to the starting alpha of 1, so the value goes past 1 before it
        // turns downwards.
        EXPECT_NEAR(graphic->color.a, 1.05f, 1e-5) << kind;
        EXPECT_EQ(graphic->color.r, 1) << "white, with the changed alpha";
        float lowest = 1, highest = 0;
        // At 0.05 a frame the way from 1 down to 0.5 takes about ten frames, so forty pass both
        // ends more than once. The tolerance of 0.051 allows one step beyond either end.
        for (int i = 0; i < 40; ++i) {
            stepFrames(1);
            lowest = std::min(lowest, graphic->color.a), highest = std::max(highest, graphic->color.a);
        }
        EXPECT_NEAR(lowest, 0.5f, 0.051f) << kind;
        EXPECT_NEAR(highest, 1.0f, 0.051f) << kind;
        pulse->stop = true;
        const Color last = graphic->color;
        stepFrames(5);
        EXPECT_EQ(graphic->color, last) << kind;
        // The object is destroyed and a frame run before the next kind is built, so each pass
        // starts without the previous pulse.
        Destroy(go);
        stepFrames(1);
    }
}

}  // namespace
