#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/EventHandlers.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

class DragPuzzlePanel;
class DragPuzzleSlot;

// The tag the slots' objects carry; a piece docks only into a collider with it.
inline constexpr const char* kDragPuzzleSlotTag = "C7PuzzleSlot";

// A piece of the drag puzzle: dragged by the finger, dropped into a slot or sent back to its start.
// Once the puzzle is solved it is locked; a docked piece then rolls leftwards to its next contact.
class DragPuzzleObject : public engine::Behaviour,
                         public engine::PointerDownHandler,
                         public engine::PointerUpHandler,
                         public engine::TriggerHandler2D {
public:
    std::string puzzleObject_id;
    // Shown on the piece once the solved piece has stopped.
    std::shared_ptr<engine::Sprite> completedImage;

    engine::Transform* cachedTransform = nullptr;
    engine::Ref<engine::BoxCollider2D> objectCollider;
    engine::Ref<DragPuzzleSlot> currentTargetSlot;
    bool onDrag = false;
    bool onLocked = false;
    bool onParkingStage = false;
    int lastSiblingIndex = 0;
    engine::Vector3 objectStartPos;
    engine::Vector3 deltaPos;
    engine::Vector3 mouseWorldPos;
    engine::Vector3 newPos;

    const std::string& GetPuzzleObjectID() const { return puzzleObject_id; }

    // Where the panel put it: its start from now on, drawn on top of the others while dragged.
    void Init_PuzzleObject(int dpoLength);
    // The puzzle is solved: lock, and roll to a stop when docked.
    void CompletingState();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerEnter2D(engine::BoxCollider2D& other) override;
    void OnTriggerExit2D(engine::BoxCollider2D& other) override;

    void Awake() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    void ShowCompleted();
};

// A docking place of the drag puzzle; its object carries the tag kDragPuzzleSlotTag.
class DragPuzzleSlot : public engine::Behaviour, public engine::TriggerHandler2D {
public:
    engine::Ref<DragPuzzlePanel> parentPanel;
    engine::Color availableColor = engine::Color::white();
    engine::Color dragOverColor = engine::Color::white();

    engine::Ref<engine::Image> slotColor;
    // The piece hovering over it while it is free, or the piece docked in it.
    engine::Ref<DragPuzzleObject> currentDragObject;
    int puzzleSlot_id = 0;
    bool isOccupied = false;
    std::string dockedCartID;

    const std::string& GetDockedCartID() const { return dockedCartID; }

    void Init_PuzzleSlot(int id);
    // Takes the hovering piece in; false when none hovers or the slot is taken.
    bool Docking();
    // Gives its piece up.
    void ObjectDetach();

    void OnTriggerEnter2D(engine::BoxCollider2D& other) override;
    void OnTriggerExit2D(engine::BoxCollider2D& other) override;

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

// Pieces dragged into slots; once every slot holds one, the pieces' ids read in slot order must be
// one of the accepted arrangements. Success goes to the hotspot that opened the panel.
class DragPuzzlePanel : public OrganPanel {
public:
    std::vector<engine::Ref<DragPuzzleSlot>> dpsArray;
    std::vector<engine::Ref<DragPuzzleObject>> dpoArray;
    // Where the pieces start, shuffled at every opening: at least one per piece.
    std::vector<engine::Ref<engine::GameObject>> randomObjectSpawnPos;
    // Each the pieces' ids in slot order, without separator.
    std::vector<std::string> correctCombination;
    engine::Ref<engine::Button> exitButton;
    std::string completeTriggerNum = "-1";
    std::string wrongTriggerNum = "-1";
    std::string completeExitTriggerNum = "-1";

    // Occupied slots, as counted by docks and undocks.
    int puzzleCompleteIndex = 0;
    bool isCompleted = false;

    void Show() override;
    void Init_Puzzle();
    void RandomSpawning();
    void ChangePuzzleIndex(int num);
    bool CheckCorrectCombination() const;
    void ExitButton_OnClick();
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(DragPuzzleObject);
ENGINE_REGISTER_COMPONENT(DragPuzzleSlot);
ENGINE_REGISTER_COMPONENT(DragPuzzlePanel);
