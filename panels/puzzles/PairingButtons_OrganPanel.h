#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

class PairingButtons_OrganPanel;

// A button that stays down once tapped, until tapped again.
class PairingButtonObject : public engine::Behaviour {
public:
    int buttonValue = 0;
    std::shared_ptr<engine::Sprite> btnUp, btnDown;
    // Played on every tap, releases included.
    int sound_id = -1;
    engine::Ref<engine::Image> thisBtnImage;
    engine::Ref<PairingButtons_OrganPanel> thePanel;
    bool isPressed = false;

    void Awake() override;
    // Up, not pressed.
    void InitialButton();
    void ButtonOnClick();
    void reflect(engine::Reflector& r) override;
};

// Pairs of buttons whose values must add up to the given sums, in order. A right pair stays down
// and counted: the player releases it before the next pair.
class PairingButtons_OrganPanel : public OrganPanel {
public:
    std::vector<engine::Ref<PairingButtonObject>> colorBtns;
    std::vector<int> passingValue;
    // Fired when pair k is right, by k.
    std::vector<std::string> passingTriggerID;
    std::string failTrigger, invalidTrigger;
    int pushedNum = 0;
    int passingSequence = 0;
    int sum = 0;
    engine::Ref<engine::Button> exitButton;

    void AddButtonValue(int value);
    void SubtractButtonValue(int value);
    void Reset_Input();
    void RemoveListener();
    void ExitOnClick() { Close(); }
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(PairingButtonObject);
ENGINE_REGISTER_COMPONENT(PairingButtons_OrganPanel);
