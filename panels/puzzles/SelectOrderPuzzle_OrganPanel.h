#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class SelectOrderPuzzle_OrganPanel;

// One object of the order puzzle: a tap takes it away and counts it as the next pick.
class ClickOrderPuzzleObject : public engine::Behaviour {
public:
    int puzzleObjectID = 0;
    engine::Ref<SelectOrderPuzzle_OrganPanel> mainPanel;
    // Fired on its pick, after the panel has looked at the pick.
    std::string soundTriggerID;

    void ButtonOnClick();
    void reflect(engine::Reflector& r) override;
};

// Objects to be picked in one right order. A wrong pick shows only once all picks are made; the
// picks then start over once no chat is running.
class SelectOrderPuzzle_OrganPanel : public OrganPanel {
public:
    // What shows in place of object i once the order is right.
    std::vector<engine::Ref<engine::GameObject>> displaySlot;
    std::vector<engine::Ref<ClickOrderPuzzleObject>> clickOrderObject;
    // The object ids in the right order; its length is the number of picks.
    std::vector<int> correctOrder;
    std::string successTriggerID;
    std::string failureTriggerID = "-1";
    std::string completeExitTriggerID = "-1";
    engine::Ref<engine::Button> exitButton;
    int objectSelectedCount = 0;
    bool wrongChoose = false;
    bool isCompleted = false;

    void ResetSelection();
    void CheckPickSequence(int object_id);
    void ExitButton_OnClick();
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine FailureProcess();
    void ShowSolved();
};

ENGINE_REGISTER_COMPONENT(ClickOrderPuzzleObject);
ENGINE_REGISTER_COMPONENT(SelectOrderPuzzle_OrganPanel);
