#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Canvas;
class EventTrigger;
class GameObject;
class Image;
}  // namespace engine

// A stopped wall clock whose hands are dragged round to one time: about five past ten (the hour
// hand's reading 55 to 65, the minute hand's 325 to 335). Once right the hands are dead and the
// completion trigger fires; the exit button only fires its trigger and leaves closing to the story.
class WallClockOrganPanel : public OrganPanel {
public:
    static constexpr float kHourFrom = 55, kHourTo = 65, kMinuteFrom = 325, kMinuteTo = 335;

    engine::Ref<engine::Image> background;
    engine::Ref<engine::GameObject> hPin, mPin;
    engine::Ref<engine::EventTrigger> hBtn, mBtn;
    engine::Ref<engine::GameObject> anchorUp;
    engine::Ref<engine::GameObject> targetPin;
    // Authored only; nothing reads it.
    engine::Ref<engine::GameObject> clockBody;
    engine::Ref<engine::GameObject> pointPos;
    engine::Ref<engine::Canvas> parentCanvas;
    std::string triggerOnComplete, triggerOnExit;
    engine::Ref<engine::Button> exitButton;
    bool isFinished = false;
    engine::Vector3 anchorForAngleCalculation;

    // The hands' readings as the check takes them.
    static bool ShowsTheTime(float hourReading, float minuteReading);
    // Pick the hand to drag, as a press on it does; no control invokes them.
    void HourOnDown() { targetPin = hPin; }
    void MinuteOnDown() { targetPin = mPin; }
    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void ReleasePin();
    void ExitOnClick();
    void TurnTowardsPointer(engine::GameObject& hand);
};

ENGINE_REGISTER_COMPONENT(WallClockOrganPanel);
