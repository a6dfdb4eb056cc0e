#include "engine/ui/PointerGesture.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PointerGesture::PointerGesture(std::function<void()> stepFrame) : stepFrame_(std::move(stepFrame)) {
    UiSystem::ensure();
}

Vector2 PointerGesture::CentreOf(const GameObject& object) {
    // Where the object stands now, after any layout its last changes call for.
    UiSystem::ensure().layout();
    if (auto* rt = object.rectTransform()) {
        const Vector2 centre = rt->worldRect().center();
        if (auto* canvas = object.GetComponentInParent<Canvas>()) return canvas->CanvasWorldToScreen(centre);
        return centre;
    }
    return object.transform()->position().xy();
}

bool PointerGesture::Lands(const GameObject& target, Vector2 at) {
    UiSystem::ensure().layout();
    for (GameObject* hit = EventSystem::current()->RaycastTop(at); hit; hit = hit->parent())
        if (hit == &target) return true;
    return false;
}

bool PointerGesture::Press(Vector2 at, const GameObject* target) {
    // A finger cannot go down beyond the screen's edge: nothing is pressed there.
    if (!Screen::Contains(at)) return false;
    const bool hit = target && Lands(*target, at);
    at_ = at;
    down_ = true;
    Input::QueuePointerDown(at);
    stepFrame_();
    return hit;
}

void PointerGesture::Move(Vector2 to) {
    // Past the edge the screen no longer senses the finger: it stays where it was last seen.
    if (!Screen::Contains(to)) {
        stepFrame_();
        return;
    }
    at_ = to;
    Input::QueuePointerMove(to);
    stepFrame_();
}

void PointerGesture::MoveTo(Vector2 to, int steps) {
    const Vector2 from = at_;
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) Move(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
}

void PointerGesture::Hold(int frames) {
    for (int i = 0; i < frames; ++i) stepFrame_();
}

void PointerGesture::Release() {
    if (!down_) return;
    down_ = false;
    Input::QueuePointerUp(at_);
    stepFrame_();
}

bool PointerGesture::Click(const GameObject& target) {
    const bool hit = Press(CentreOf(target), &target);
    Release();
    return hit;
}

}  // namespace engine
