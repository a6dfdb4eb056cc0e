/*
 * Runs a drag-and-drop jigsaw in which pieces and places find each other through trigger contacts.
 * While they overlap, the piece keeps the place in currentPuzzleLOC and the place keeps one piece
 * in currentPuzzle; releasing the pointer makes the piece ask its place to check. The place snaps
 * its registered piece and compares ids, which the panel deals out by list index on each Show. A
 * match is reported to the panel, whose CheckPass opens the follow-up once no place is left
 * unsolved.
 */
#include "panels/puzzles/JipsawPuzzlePanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "panels/helpers/PointerWorld.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

namespace {

// The collider at `share` of the object's rectangle; objects without one keep their collider.
void SizeToRect(engine::BoxCollider2D* collider, float share) {
    const engine::RectTransform* rect = collider ? collider->gameObject()->rectTransform() : nullptr;
    if (!rect) return;
    // A 200 by 100 rectangle gives a 150 by 75 collider for a piece (share 0.75) and 100 by 50 for
    // a place (share 0.5).
    collider->size = rect->rect().size() * share;
}

}  // namespace

// ---- piece

void PuzzleObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("BaseTransform", BaseTransform);
}

void PuzzleObject::Awake() {
    col2D = GetComponent<engine::BoxCollider2D>();
    setcollidersize();
}

void PuzzleObject::setcollidersize() { SizeToRect(col2D.get(), 0.75f); }

void PuzzleObject::Init_JipsawSetting(int id) {
    puzzle_lock = false;
    jipsaw_id = id;
    if (col2D) col2D->setEnabled(true);
}

void PuzzleObject::ReturntoBaseLocation() {
    // A home never recorded (or recorded at the parent's origin) is taken from where the piece is now.
    if (BaseTransform.x == 0 && BaseTransform.y == 0) BaseTransform = transform()->localPosition();
    // With an unset home and the piece at (120, -40), the first call records that point and moves
    // nothing; later calls bring the piece back there after dragging.
    transform()->setLocalPosition(BaseTransform);
}

void PuzzleObject::LockPuzzle() {
    puzzle_lock = true;
    if (col2D) col2D->setEnabled(false);
}

void PuzzleObject::OnPointerDown(engine::PointerEventData&) { click = true; }

void PuzzleObject::OnPointerUp(engine::PointerEventData&) {
    // Cleared before the check, because checking() ignores a piece that is still pressed.
    click = false;
    if (Puzzlelocation_Object* place = currentPuzzleLOC.get()) place->checking();
}

void PuzzleObject::Update() {
    if (!click || puzzle_lock) return;
    V3_targetPos = transform()->position();
    V3_NewPos = PointerWorld::PointAtDepthOf(V3_targetPos);
    transform()->setPosition(V3_NewPos);
    // Climbs one place a frame, so the dragged piece ends up drawn over its neighbours.
    gameObject()->SetSiblingIndex(gameObject()->GetSiblingIndex() + 1);
}

void PuzzleObject::OnTriggerStay2D(engine::BoxCollider2D& other) {
    if (auto* place = other.GetComponent<Puzzlelocation_Object>()) currentPuzzleLOC = place;
}

// Clears the place whichever collider was left; a place still overlapped is set again by its next
// OnTriggerStay2D.
void PuzzleObject::OnTriggerExit2D(engine::BoxCollider2D&) { currentPuzzleLOC = nullptr; }

// ---- place

void Puzzlelocation_Object::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("main", main);
}

void Puzzlelocation_Object::Awake() { Coll_2D = GetComponent<engine::BoxCollider2D>(); }

void Puzzlelocation_Object::InitPuzzle(int id) {
    puzzleid = id;
    puzzle_right = false;
}

void Puzzlelocation_Object::Coll2DSize() { SizeToRect(Coll_2D.get(), 0.5f); }

void Puzzlelocation_Object::setcurrentpuzzle(PuzzleObject* piece) {
    if (!puzzle_right && !currentPuzzle) currentPuzzle = piece;
}

void Puzzlelocation_Object::OnTriggerStay2D(engine::BoxCollider2D& other) {
    if (auto* piece = other.GetComponent<PuzzleObject>()) setcurrentpuzzle(piece);
}

void Puzzlelocation_Object::OnTriggerExit2D(engine::BoxCollider2D& other) {
    // Only the registered piece frees the place; another piece passing across leaves the
    // registration alone.
    if (auto* piece = other.GetComponent<PuzzleObject>(); piece && piece == currentPuzzle.get())
        setcurrentpuzzle_ToNull();
}

// Works on the registered piece, which need not be the one just released when two pieces overlap
// the place.
void Puzzlelocation_Object::checking() {
    PuzzleObject* piece = currentPuzzle.get();
    if (!piece || piece->GetOnClick_State()) return;
    piece->transform()->setPosition(transform()->position());
    // A wrong piece keeps the snapped position but is not locked, so it can be dragged off again.
    if (puzzleid != piece->Get_Jipsaw()) {
        puzzle_right = false;
        return;
    }
    // Set before CheckPass, which reads this flag on the panel's places, this one included.
    puzzle_right = true;
    engine::Transform* turned = piece->transform();
    const engine::Transform* up = turned->parent();
    engine::Vector3 angles = turned->localEulerAngles();
    // The place's world turn is rewritten relative to the piece's parent: a place at 90 degrees
    // and a parent at 30 give a local z of 60, which shows as 90 again.
    angles.z = transform()->rotationZ() - (up ? up->rotationZ() : 0.0f);
    turned->setLocalEulerAngles(angles);
    if (main) main->CheckPass();
    gameObject()->SetAsFirstSibling();
    // Moved after the place, so under a shared parent the piece ends at index 0 and the place at
    // index 1, leaving loose pieces drawn over both.
    piece->gameObject()->SetAsFirstSibling();
    piece->LockPuzzle();
}

// ---- panel

void JipsawPuzzlePanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("Exit_Button", Exit_Button);
    r("PuzzleLocations", PuzzleLocations);
    r("Jipsaws", Jipsaws);
    r("triggerAfterPass", triggerAfterPass);
    r("closeOnComplete", closeOnComplete);
}

std::vector<std::string> JipsawPuzzlePanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    if (PuzzleLocations.size() != Jipsaws.size())
        problems.push_back("PuzzleLocations holds " + std::to_string(PuzzleLocations.size()) +
                           " places for " + std::to_string(Jipsaws.size()) + " Jipsaws");
    PuzzleReports::NoteEmptyEntries(PuzzleLocations, "PuzzleLocations", problems);
    PuzzleReports::NoteEmptyEntries(Jipsaws, "Jipsaws", problems);
    return problems;
}

void JipsawPuzzlePanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    for (const auto& place : PuzzleLocations)
        if (place && !place->main) place->main = engine::Ref<JipsawPuzzlePanel>(this);
    PuzzleBinding::Bind(Exit_Button, engine::Ref<JipsawPuzzlePanel>(this),
                        &JipsawPuzzlePanel::ExitButton_OnClick);
}

void JipsawPuzzlePanel::Show() { Init_Puzzle(); }

void JipsawPuzzlePanel::Init_Puzzle() {
    // Places and pieces pair by index; a place without its piece (an authoring fault) stays unsolvable.
    for (std::size_t i = 0; i < PuzzleLocations.size(); ++i) {
        if (Puzzlelocation_Object* place = PuzzleLocations[i].get()) {
            place->puzzle_right = false;
            place->puzzleid = static_cast<int>(i);
        }
        // With five places and four pieces, place 4 gets an id that no piece is given here; the
        // bound keeps the loop from reading past the shorter list.
        if (i < Jipsaws.size() && Jipsaws[i]) Jipsaws[i]->Init_JipsawSetting(static_cast<int>(i));
    }
    for (const auto& piece : Jipsaws)
        if (piece) piece->ReturntoBaseLocation();
}

void JipsawPuzzlePanel::CheckPass() {
    // Without this an empty list would get through the loop below and count as solved.
    if (PuzzleLocations.empty()) return;
    for (const auto& place : PuzzleLocations)
        if (!place || !place->Get_puzzleLOC_Ans()) return;
    OpenOrgan(triggerAfterPass, true);
    if (closeOnComplete) Close();
}

void JipsawPuzzlePanel::ExitButton_OnClick() { Close(); }
