/*
 * Scrolls the staff list upwards in a coroutine beside the story. Init and Show both size the
 * blocks first and then put the list at its start; PlayFull only launches Scroll. Temp holds the
 * current offset and is shared by the reset and the scroll.
 */
#include "panels/cutscenes/StafflistPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Layout.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/AuthoringChecks.h"
#include "story/GamePlay_SceneChange_Manager.h"

void StafflistPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("StafflistContent", StafflistContent);
    r("speed", speed);
    r("AllElement", AllElement);
    r("Temp", Temp);
}

std::vector<std::string> StafflistPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Positive(out, "speed", speed);
    AuthoringChecks::Set(out, "StafflistContent", static_cast<bool>(StafflistContent));
    return out;
}

void StafflistPanel::Init() {
    ResetElementMinHeight();
    PutAtStart();
}

void StafflistPanel::Show() {
    ResetElementMinHeight();
    PutAtStart();
}

void StafflistPanel::PutAtStart() {
    Temp = {0, 0};
    scrolling_ = false;
    if (StafflistContent) StafflistContent->setAnchoredPosition({0, 0});
}

// Blocks get the canvas height or 1080, whichever is larger; a missing manager or canvas counts as
// height 0 and so gives 1080. In the title scene the heights stay as they are.
void StafflistPanel::ResetElementMinHeight() {
    if (Common_Valuable::inTitleScene) return;
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    const engine::RectTransform* canvas = switcher ? switcher->CanvasRectTransform.get() : nullptr;
    const float canvasHeight = canvas ? canvas->rect().height : 0;
    const float height = canvasHeight > kMinScreenHeight ? canvasHeight : kMinScreenHeight;
    for (const auto& element : AllElement)
        if (element) element->minHeight = height;
}

engine::Routine StafflistPanel::PlayFull() {
    if (animationPart == 1) StartCoroutine(Scroll());
    co_return;
}

engine::Routine StafflistPanel::Scroll() {
    if (!StafflistContent) co_return;
    scrolling_ = true;
    Temp = {0, 0};
    StafflistContent->setAnchoredPosition(Temp);
    do {
        // The height is read anew on each step, so the end follows a list whose layout changes
        // during the scroll. The last step is cut to fit: at speed 2 and height 1081, it goes from
        // 1080 to 1081.
        const float height = StafflistContent->rect().height;
        Temp.y = std::min(Temp.y + speed, height);
        StafflistContent->setAnchoredPosition(Temp);
        co_await engine::WaitForFixedUpdate{};
    } while (StafflistContent && Temp.y < StafflistContent->rect().height);
    scrolling_ = false;
}
