/*
 * Grows and reddens a picture in one part and fades it out in the next. PlayFull only sets the
 * starting values and launches Grow or Fade as a coroutine of its own. Each step changes the
 * shared scale and colour fields, which Apply then writes to the picture. The fade sets no
 * starting colour, so it carries on from the tint the growth left.
 */
#include "panels/cutscenes/BloodAnimation.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"

namespace {

constexpr float kGrowUntil = 1.5f;

}  // namespace

void BloodAnimation::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("BloodImage", BloodImage);
    r("speed", speed);
    r("colorspeed", colorspeed);
    r("refeashtime", refeashtime);
}

std::vector<std::string> BloodAnimation::AuthoringProblems() const {
    std::vector<std::string> problems;
    // Each would leave the growth or the fade stepping for ever.
    for (const auto& [field, value] : {std::pair{"speed", speed}, std::pair{"colorspeed", colorspeed},
                                       std::pair{"refeashtime", refeashtime}})
        if (!(value > 0))
            problems.push_back(std::string(field) + " must be above 0, not " + std::to_string(value));
    return problems;
}

void BloodAnimation::OnEnable() {
    AnimationPanel::OnEnable();
    PlayNextPart();
}

void BloodAnimation::Apply() {
    if (!BloodImage) return;
    BloodImage->gameObject()->transform()->setLocalScale({v2.x, v2.y, 1});
    BloodImage->color = TempColor;
}

engine::Routine BloodAnimation::PlayFull() {
    switch (animationPart) {
        case 1:
            animationPart = 2;
            TempColor = engine::Color::white();
            v2 = {0.5f, 0.5f};
            // Must come before Grow, whose loop reads the picture's own scale: one above 1.5 left
            // by an earlier growth would end the loop before its first step.
            Apply();
            StartCoroutine(Grow());
            break;
        case 2:
            animationPart = 1;
            StartCoroutine(Fade());
            break;
        default: break;
    }
    co_return;
}

engine::Routine BloodAnimation::Grow() {
    if (!BloodImage) co_return;
    BloodImage->gameObject()->SetActive(true);
    // The scale is tested before the step, so the last step passes the limit: with speed 0.25 it
    // runs 0.5, 0.75, 1, 1.25, 1.5, 1.75 and stops.
    while (BloodImage && BloodImage->gameObject()->transform()->localScale().x <= kGrowUntil) {
        v2 = {v2.x + speed, v2.y + speed};
        TempColor.g -= colorspeed;
        TempColor.b -= colorspeed;
        Apply();
        co_await engine::WaitForSeconds(refeashtime);
    }
}

engine::Routine BloodAnimation::Fade() {
    while (BloodImage) {
        TempColor.a -= colorspeed;
        Apply();
        co_await engine::WaitForSeconds(refeashtime);
        // The reference is tested again because the picture may have gone during the wait.
        if (BloodImage && BloodImage->color.a <= 0) {
            BloodImage->gameObject()->SetActive(false);
            break;
        }
    }
}
