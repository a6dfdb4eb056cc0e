// The two stand-alone drag behaviours on a canvas that lies in the main camera's view, dragged
// through the input road.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "panels/helpers/DragHelpers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class DragHelpersTest : public support::EngineFixture {
protected:
    void SetUp() override {
        engine::Screen::setResolution(1920, 1080);
        auto* eye = engine::GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->setPosition({1, 0, -10});
        camera = eye->AddComponent<engine::Camera>();
        auto* root = engine::GameObject::Create("UI");
        root->UseRectTransform();
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
        canvas->planeDistance = 10;
        ui = root;
    }
    engine::Image* picture(const std::string& name, engine::GameObject* parent, Vector2 at, Vector2 size) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rect = object->UseRectTransform();
        rect->setAnchoredPosition(at);
        rect->setSizeDelta(size);
        return object->AddComponent<engine::Image>();
    }
    static Vector2 screenOf(const engine::GameObject& object) {
        return engine::Camera::main()->WorldToScreenPoint(object.transform()->position()).xy();
    }

    engine::Camera* camera = nullptr;
    engine::GameObject* ui = nullptr;
    support::InputDriver input{*this};
};

TEST_F(DragHelpersTest, DraguiFollowsInsideItsAreaAndSnapsOntoTheImageTarget) {
    auto* area = picture("Area", ui, {0, 0}, {800, 400});
    area->raycastTarget = false;
    engine::Image* dragged = picture("Drag", area->gameObject(), {-300, 0}, {100, 100});
    engine::Image* target = picture("Image Target", area->gameObject(), {250, 100}, {120, 120});
    auto* helper = ui->AddComponent<dragui>();
    helper->dragArea = area->rectTransform();
    helper->imageDrag = dragged;
    helper->imageTarget = target;
    stepFrames(1);

    // Dragged to a free point in the area: the picture sits under the finger, out of the hit test.
    auto& finger = input.finger();
    const Vector2 free = screenOf(*area->gameObject()) + Vector2{-100, -60};
    ASSERT_TRUE(finger.Press(screenOf(*dragged->gameObject()), dragged->gameObject()));
    finger.MoveTo(free, 4);
    EXPECT_NEAR(engine::Camera::main()->WorldToScreenPoint(dragged->transform()->position()).x, free.x, 0.5f);
    EXPECT_FALSE(dragged->raycastTarget);
    // Past the area's edge it stays at the last point inside.
    const Vector3 inside = dragged->transform()->localPosition();
    finger.MoveTo(screenOf(*area->gameObject()) + Vector2{0, 2000}, 2);
    EXPECT_EQ(dragged->transform()->localPosition(), inside);
    // Over the target: onto the target, catching hits again.
    finger.MoveTo(screenOf(*target->gameObject()) + Vector2{20, -15}, 3);
    EXPECT_EQ(dragged->transform()->position(), target->transform()->position());
    EXPECT_TRUE(dragged->raycastTarget);
    finger.Release();
    EXPECT_EQ(dragged->transform()->position(), target->transform()->position());
}

TEST_F(DragHelpersTest, SimpleDragObjectFollowsThePointerUntilThePrimaryButtonIsReleased) {
    engine::Image* item = picture("Item", ui, {-200, 0}, {150, 150});
    auto* drag = item->gameObject()->AddComponent<SimpleDragObject>();
    stepFrames(1);
    const Vector3 start = item->transform()->position();
    auto& finger = input.finger();
    // Pressed off its centre: the offset to the finger is kept.
    const Vector2 grip = screenOf(*item->gameObject()) + Vector2{30, 20};
    ASSERT_TRUE(finger.Press(grip, item->gameObject()));
    EXPECT_TRUE(drag->itemOnDrag);
    finger.MoveTo(grip + Vector2{400, -100}, 4);
    const Vector3 moved = item->transform()->position();
    EXPECT_NEAR(moved.x - start.x, 400 * 10.0f / 1080, 1e-3f);
    EXPECT_NEAR(moved.y - start.y, -100 * 10.0f / 1080, 1e-3f);
    EXPECT_EQ(moved.z, start.z);
    finger.Release();
    EXPECT_FALSE(drag->itemOnDrag);
    finger.Move(grip + Vector2{-300, 300});
    stepFrames(2);
    EXPECT_EQ(item->transform()->position(), moved);
}

}  // namespace
