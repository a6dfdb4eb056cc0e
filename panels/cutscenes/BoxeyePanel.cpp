/*
 * Shows an eye after a pause and fades it out in the following part, with the counter going from 1
 * to 2 and back. Apart from these parts, the eye can slide or jump between three marks. Slide does
 * the stepped motion and PlaceEye the jumps, and neither touches the counter.
 */
#include "panels/cutscenes/BoxeyePanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

namespace {

constexpr float kSpeed = 180;    // units per slide step
constexpr float kStep = 0.005f;  // f: between animation steps
constexpr float kShowAfter = 3.5f;
constexpr float kFadeAfter = 2;
constexpr float kFadePerStep = 0.032f;

}  // namespace

void BoxeyePanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("Boxeye_v2", Boxeye_v2);
    r("StartPosition", StartPosition);
    r("CenterPositioin", CenterPositioin);
    r("EndPosition", EndPosition);
}

void BoxeyePanel::Init() { Scale_Content(); }

engine::Routine BoxeyePanel::PlayFull() {
    switch (animationPart) {
        case 1:
            engine::Log::info("showing part 1");
            animationPart = 2;
            if (Boxeye_v2) {
                // Undoes the previous fade while the eye is hidden; without the white colour it
                // would come back with the alpha of the last fade step.
                Boxeye_v2->gameObject()->SetActive(false);
                Boxeye_v2->color = engine::Color::white();
            }
            co_await engine::WaitForSeconds(kShowAfter);
            if (Boxeye_v2) Boxeye_v2->gameObject()->SetActive(true);
            break;
        case 2:
            engine::Log::info("showing part 2");
            animationPart = 1;
            co_await engine::WaitForSeconds(kFadeAfter);
            for (int n = 1;; ++n) {
                // Alpha is worked out from the step number, so rounding does not add up: step 31
                // gives 0.008 and step 32 gives -0.024, which ends the fade.
                const float alpha = 1 - kFadePerStep * static_cast<float>(n);
                if (Boxeye_v2) Boxeye_v2->color = {1, 1, 1, alpha};
                co_await engine::WaitForSeconds(kStep);
                if (alpha <= 0) break;
            }
            break;
        default: break;
    }
}

void BoxeyePanel::Playtransform() { TestAnimation(); }

void BoxeyePanel::PlayEndtransform() { StartCoroutine(PlayEnd()); }

engine::Routine BoxeyePanel::test() {
    TestAnimation();
    // Longer than the 3.5 s pause of part 1, so when the run begins with that part the eye is
    // showing before the fade is asked for.
    co_await engine::WaitForSeconds(4);
    TestAnimation();
}

void BoxeyePanel::SetEyeOnoff(bool on) {
    // Switches the image component, while part 1 switches its object, so neither call undoes the
    // other.
    if (Boxeye_v2) Boxeye_v2->setEnabled(on);
}

void BoxeyePanel::PlaceEye(engine::RectTransform* mark) {
    // Local coordinates are copied unchanged, so eye and mark must share a parent space to
    // coincide.
    if (Boxeye_v2 && mark) Boxeye_v2->gameObject()->transform()->setLocalPosition(mark->localPosition());
}

engine::Routine BoxeyePanel::Slide(engine::RectTransform* from, engine::RectTransform* to) {
    if (!Boxeye_v2 || !from || !to) co_return;
    engine::Transform* eye = Boxeye_v2->gameObject()->transform();
    PlaceEye(from);
    const engine::Vector3 target = to->localPosition();
    engine::Vector3 at = eye->localPosition();
    // Leftwards only: a target on the right is reached at once.
    while (at.x > target.x) {
        // The clamp keeps the last step from overshooting: from 500 to 0 the eye goes 320, 140, 0.
        // The height jumps to the target's on the first step.
        at.x = std::max(at.x - kSpeed, target.x);
        at.y = target.y;
        eye->setLocalPosition(at);
        co_await engine::WaitForSeconds(kStep);
    }
    eye->setLocalPosition({target.x, target.y, at.z});
}

engine::Routine BoxeyePanel::StartPlay() { return Slide(StartPosition.get(), CenterPositioin.get()); }

engine::Routine BoxeyePanel::PlayEnd() { return Slide(CenterPositioin.get(), EndPosition.get()); }

void BoxeyePanel::StartPlay2() { PlaceEye(CenterPositioin.get()); }

void BoxeyePanel::PlayEnd2() { PlaceEye(EndPosition.get()); }
