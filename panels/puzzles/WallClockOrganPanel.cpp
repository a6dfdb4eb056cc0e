/*
 * Lets the player drag the two hands of a clock and checks the time on release. A press on a
 * hand's event trigger stores that hand in targetPin; Update then turns it towards the pointer
 * each frame until the mouse button goes up, when ReleasePin lets go and checks both hands. Init
 * prepares the canvas and the upward direction that the turning relies on. Once the time is right,
 * isFinished stops Update's work.
 */
#include "panels/puzzles/WallClockOrganPanel.h"

#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/ChapterPlayLinks.h"

void WallClockOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("background", background);
    r("hPin", hPin);
    r("mPin", mPin);
    r("hBtn", hBtn);
    r("mBtn", mBtn);
    r("anchorUp", anchorUp);
    r("clockBody", clockBody);
    r("pointPos", pointPos);
    r("parentCanvas", parentCanvas);
    r("triggerOnComplete", triggerOnComplete);
    r("triggerOnExit", triggerOnExit);
    r("exitButton", exitButton);
}

// Both ends of each range count. Readings run anticlockwise from twelve: at 10:05 the hour hand
// stands 302.5 degrees clockwise, which reads 57.5, and the minute hand 30 degrees clockwise,
// which reads 330, so both pass.
bool WallClockOrganPanel::ShowsTheTime(float hourReading, float minuteReading) {
    return hourReading >= kHourFrom && hourReading <= kHourTo && minuteReading >= kMinuteFrom &&
           minuteReading <= kMinuteTo;
}

void WallClockOrganPanel::Init() {
    const engine::Ref<WallClockOrganPanel> self(this);
    // Takes a pointer to member, so one lambda serves both hands and the hand is looked up at the
    // press, not during Init.
    auto grab = [self](engine::Ref<engine::GameObject> WallClockOrganPanel::*hand) {
        return [self, hand](engine::PointerEventData&) {
            if (self) self->targetPin = (*self).*hand;
        };
    };
    if (hBtn) hBtn->AddListener(engine::EventTriggerType::PointerDown, grab(&WallClockOrganPanel::hPin));
    if (mBtn) mBtn->AddListener(engine::EventTriggerType::PointerDown, grab(&WallClockOrganPanel::mPin));
    // A canvas found through the scene replaces an authored parentCanvas; the panel's own root
    // canvas is only the last resort.
    if (engine::RectTransform* sceneCanvas = ChapterPlayLinks::Canvas())
        if (auto* canvas = sceneCanvas->gameObject()->GetComponentInParent<engine::Canvas>())
            parentCanvas = canvas;
    // Without one set, the pointer is taken onto the canvas the clock lies on.
    if (!parentCanvas)
        if (auto* own = gameObject()->GetComponentInParent<engine::Canvas>())
            parentCanvas = own->rootCanvas();
    if (anchorUp) anchorForAngleCalculation = engine::angles::Up(*anchorUp->transform());
    PuzzleBinding::Bind(exitButton, self, &WallClockOrganPanel::ExitOnClick);
    ResizePanelBackground(background.get());
}

void WallClockOrganPanel::Update() {
    if (isFinished) return;
    // The release is handled before the turning, so the hand is checked where the previous frame
    // left it and does not move again in this frame.
    if (engine::Input::GetMouseButtonUp(0)) ReleasePin();
    if (targetPin) TurnTowardsPointer(*targetPin);
}

void WallClockOrganPanel::TurnTowardsPointer(engine::GameObject& hand) {
    if (!pointPos || !parentCanvas) return;
    const engine::Vector3 mouse = engine::Input::mousePosition();
    engine::Vector3 onCanvas;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            parentCanvas->gameObject()->rectTransform(), {mouse.x, mouse.y}, parentCanvas->eventCamera(),
            onCanvas))
        return;
    pointPos->transform()->setPosition(onCanvas);
    const engine::Vector3 at = hand.transform()->position();
    // The angle between the two directions has no side, so the sign comes from whether the pointer
    // is right or left of the hand. A pointer straight to the right gives 90, set as -90, which is
    // a clockwise turn and reads as 270.
    const float a = engine::angles::Between(anchorForAngleCalculation, onCanvas - at);
    hand.transform()->setLocalEulerAngles({0, 0, onCanvas.x > at.x ? -a : a});
}

void WallClockOrganPanel::ReleasePin() {
    // Cleared on every release, so a hand at a wrong time can be grabbed again.
    targetPin = nullptr;
    if (!hPin || !mPin) return;
    if (!ShowsTheTime(engine::angles::LocalZ(*hPin->transform()), engine::angles::LocalZ(*mPin->transform())))
        return;
    // Turning off both event triggers keeps new presses from choosing a hand once the clock is
    // solved.
    if (hBtn) hBtn->setEnabled(false);
    if (mBtn) mBtn->setEnabled(false);
    isFinished = true;
    engine::Log::info("wall clock '" + gameObject()->name + "' shows its time");
    PuzzleReports::Fire(triggerOnComplete);
}

void WallClockOrganPanel::ExitOnClick() { PuzzleReports::Fire(triggerOnExit); }
