#pragma once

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
}

class JipsawPuzzlePanel;
class Puzzlelocation_Object;

// A jigsaw piece: follows the finger while pressed and snaps to the place it is dropped on; on its
// own place it also takes the place's turn and locks.
class PuzzleObject : public engine::Behaviour,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::TriggerHandler2D {
public:
    int jipsaw_id = -1;
    bool puzzle_lock = false;
    bool click = false;
    engine::Ref<engine::BoxCollider2D> col2D;
    engine::Ref<Puzzlelocation_Object> currentPuzzleLOC;
    // Its home local position; (0, 0, 0) until first recorded.
    engine::Vector3 BaseTransform;
    engine::Vector3 V3_targetPos;
    engine::Vector3 V3_MousePos;
    engine::Vector3 V3_NewPos;
    engine::Vector2 Pointerposition;
    engine::Vector2 DeltaPointerposition;

    bool GetOnClick_State() const { return click; }
    int Get_Jipsaw() const { return jipsaw_id; }

    void Init_JipsawSetting(int id);
    void ReturntoBaseLocation();
    void LockPuzzle();
    // The collider covers the middle of the piece, so a piece must be well onto a place to count.
    void setcollidersize();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTriggerStay2D(engine::BoxCollider2D& other) override;
    void OnTriggerExit2D(engine::BoxCollider2D& other) override;

    void Awake() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

// A place of the jigsaw; place i belongs to piece i.
class Puzzlelocation_Object : public engine::Behaviour, public engine::TriggerHandler2D {
public:
    engine::Ref<JipsawPuzzlePanel> main;
    engine::Ref<engine::BoxCollider2D> Coll_2D;
    // The piece registered on it: the first to stay in it while it is not yet right.
    engine::Ref<PuzzleObject> currentPuzzle;
    int puzzleid = 0;
    bool puzzle_right = false;

    bool Get_puzzleLOC_Ans() const { return puzzle_right; }

    void InitPuzzle(int id);
    // A piece was dropped on it: the registered piece snaps here, and locks when it is its own.
    void checking();
    void setcurrentpuzzle(PuzzleObject* piece);
    void setcurrentpuzzle_ToNull() { currentPuzzle = nullptr; }
    // Sizes the collider to half of its rectangle (the game never calls it).
    void Coll2DSize();

    void OnTriggerStay2D(engine::BoxCollider2D& other) override;
    void OnTriggerExit2D(engine::BoxCollider2D& other) override;

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

// Jigsaw pieces dragged onto their places; solved when every place holds its own piece.
class JipsawPuzzlePanel : public OrganPanel {
public:
    engine::Ref<engine::Button> Exit_Button;
    std::vector<engine::Ref<Puzzlelocation_Object>> PuzzleLocations;
    // Piece i belongs to place i.
    std::vector<engine::Ref<PuzzleObject>> Jipsaws;
    std::string triggerAfterPass = "-1";
    bool closeOnComplete = true;

    void Show() override;
    void Init_Puzzle();
    void CheckPass();
    void ExitButton_OnClick();
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(PuzzleObject);
ENGINE_REGISTER_COMPONENT(Puzzlelocation_Object);
ENGINE_REGISTER_COMPONENT(JipsawPuzzlePanel);
