/*
 * Shows a leg and then slides a head in and out, one part per play. Show hides both images without
 * touching the part counter. PlayFull moves the counter on before any wait, then awaits the pause
 * and MoveHead, so parts 2 and 3 end only when the head has arrived.
 */
#include "panels/cutscenes/UnderTablePanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

namespace {

constexpr float kSpeed = 40;    // units per step
constexpr float kStep = 0.01f;  // s: between steps
constexpr float kHeadInAfter = 3.5f;
constexpr float kHeadOutAfter = 2;

// One step down to `to` (coming in) or up to it (going back), clamped there.
float StepTo(float at, float to, bool down) {
    // Going down from 100 to 0 gives 60, 20 and then 0, because the clamp stops the last step. If
    // the target lies the other way, the clamp jumps to it in a single step.
    return down ? std::max(at - kSpeed, to) : std::min(at + kSpeed, to);
}

}  // namespace

void UnderTablePanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("Leg", Leg);
    r("Head", Head);
    r("HeadStartPosition", HeadStartPosition);
    r("HeadEndPositon", HeadEndPositon);
}

void UnderTablePanel::Init() { Scale_Content(); }

void UnderTablePanel::Show() {
    Head_Enable(false);
    Leg_Enable(false);
}

void UnderTablePanel::Leg_Enable(bool on) {
    if (Leg) Leg->setEnabled(on);
}

void UnderTablePanel::Head_Enable(bool on) {
    if (Head) Head->setEnabled(on);
}

engine::Routine UnderTablePanel::MoveHead(engine::RectTransform* from, engine::RectTransform* to, bool down) {
    if (!Head || !from || !to) co_return;
    engine::Transform* head = Head->gameObject()->transform();
    const engine::Vector3 target = to->localPosition();
    engine::Vector3 at = from->localPosition();
    head->setLocalPosition({at.x, at.y, 0});
    // The exact comparison is sound because StepTo returns the target value itself on arrival.
    // Each axis stops on its own, so with unequal distances the head finishes along one axis. Both
    // marks are read once, before the loop.
    while (at.x != target.x || at.y != target.y) {
        at.x = StepTo(at.x, target.x, down);
        at.y = StepTo(at.y, target.y, down);
        head->setLocalPosition({at.x, at.y, 0});
        co_await engine::WaitForSeconds(kStep);
    }
}

engine::Routine UnderTablePanel::PlayFull() {
    switch (animationPart) {
        case 1:
            engine::Log::info("showing part 1");
            animationPart = 2;
            Leg_Enable(true);
            break;
        case 2:
            engine::Log::info("showing part 2");
            animationPart = 3;
            Leg_Enable(false);
            co_await engine::WaitForSeconds(kHeadInAfter);
            Head_Enable(true);
            co_await MoveHead(HeadStartPosition.get(), HeadEndPositon.get(), true);
            break;
        case 3:
            engine::Log::info("showing part 3");
            animationPart = 1;
            co_await engine::WaitForSeconds(kHeadOutAfter);
            // The marks are swapped and the direction reversed together; with only one of them
            // changed, the clamp would make the head jump instead of slide.
            co_await MoveHead(HeadEndPositon.get(), HeadStartPosition.get(), false);
            // Hiding comes after the awaited slide, so the head stays visible until it is back at
            // its start mark.
            Head_Enable(false);
            break;
        default: break;
    }
}

engine::Routine UnderTablePanel::test() {
    for (int round = 0; round < 3; ++round) {
        co_await engine::WaitForSeconds(5);
        TestAnimation();
    }
}
