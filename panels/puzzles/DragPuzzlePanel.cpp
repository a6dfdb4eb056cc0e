/*
 * Runs a drag-and-drop puzzle in which pieces are dropped into slots and judged once the slots are
 * full. Contact is noted on both sides: the piece remembers the slot it touches, the slot
 * remembers the piece over it, and a release turns that pair into a dock. Docks and undocks reach
 * the panel as plus or minus one. At a full count the panel joins the docked ids in slot order and
 * compares the text with the accepted strings. A match locks the pieces and sets the docked ones,
 * except id "a", rolling until their next contact.
 */
#include "panels/puzzles/DragPuzzlePanel.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/helpers/PointerWorld.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

// ---- piece

void DragPuzzleObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("puzzleObject_id", puzzleObject_id);
    r("completedImage", completedImage);
}

void DragPuzzleObject::Awake() {
    cachedTransform = transform();
    onParkingStage = false;
    onDrag = false;
    onLocked = false;
    objectCollider = GetComponent<engine::BoxCollider2D>();
}

// Must run after the piece has been placed, because the current position becomes the one a failed
// drop returns to.
void DragPuzzleObject::Init_PuzzleObject(int dpoLength) {
    objectStartPos = transform()->position();
    lastSiblingIndex = dpoLength - 1;
}

void DragPuzzleObject::OnTriggerEnter2D(engine::BoxCollider2D& other) {
    if (other.gameObject()->CompareTag(kDragPuzzleSlotTag))
        currentTargetSlot = other.GetComponent<DragPuzzleSlot>();
    // A locked piece stops at whatever it rolls into.
    if (onLocked) {
        onParkingStage = false;
        ShowCompleted();
    }
}

void DragPuzzleObject::OnTriggerExit2D(engine::BoxCollider2D& other) {
    if (other.gameObject()->CompareTag(kDragPuzzleSlotTag)) currentTargetSlot = nullptr;
}

void DragPuzzleObject::OnPointerDown(engine::PointerEventData&) {
    onDrag = true;
    if (onLocked) return;
    // Keeps the grip offset so the piece does not jump to the pointer: a piece at x 5 gripped at
    // 4.8 stores 0.2, and with the pointer at 6 it is drawn at 6.2.
    deltaPos = transform()->position() - PointerWorld::Point();
    // Only the slot holding this very piece gives it up; a slot it merely touches keeps its piece
    // and its count, so the board and the count never part.
    if (DragPuzzleSlot* slot = currentTargetSlot.get();
        slot && slot->isOccupied && slot->currentDragObject.get() == this)
        slot->ObjectDetach();
    gameObject()->SetSiblingIndex(lastSiblingIndex);
}

void DragPuzzleObject::OnPointerUp(engine::PointerEventData&) {
    onDrag = false;
    if (onLocked) return;
    // A dock that fills the last slot can lock this very piece before Docking returns, so on
    // success nothing here may move it any more.
    if (DragPuzzleSlot* slot = currentTargetSlot.get(); slot && slot->Docking()) return;
    transform()->setPosition(objectStartPos);
}

void DragPuzzleObject::Update() {
    if (onDrag && !onLocked) {
        mouseWorldPos = PointerWorld::Point();
        const engine::Vector3 at = transform()->position();
        // Only x and y follow the pointer; the piece keeps its own depth.
        newPos = {mouseWorldPos.x + deltaPos.x, mouseWorldPos.y + deltaPos.y, at.z};
        transform()->setPosition(newPos);
    }
    // Scaled by frame time, so the roll covers half a unit a second at any frame rate.
    if (onParkingStage) transform()->Translate({-0.5f * engine::Time::deltaTime(), 0, 0});
}

void DragPuzzleObject::CompletingState() {
    onLocked = true;
    onParkingStage = false;
    // A failed drop puts a piece back exactly on its start, so standing there means it is not
    // docked, and it neither rolls nor changes its picture.
    if (transform()->position() == objectStartPos) return;
    // The piece with id "a" stays in its slot and changes picture at once; the others change
    // theirs when OnTriggerEnter2D stops them.
    if (puzzleObject_id == "a")
        ShowCompleted();
    else
        onParkingStage = true;
}

void DragPuzzleObject::ShowCompleted() {
    if (auto* picture = GetComponent<engine::Image>()) picture->sprite = completedImage;
}

// ---- slot

void DragPuzzleSlot::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("parentPanel", parentPanel);
    r("availableColor", availableColor);
    r("dragOverColor", dragOverColor);
}

void DragPuzzleSlot::Awake() {
    slotColor = GetComponent<engine::Image>();
    if (slotColor) slotColor->color = availableColor;
}

void DragPuzzleSlot::Init_PuzzleSlot(int id) {
    puzzleSlot_id = id;
    isOccupied = false;
    dockedCartID.clear();
}

void DragPuzzleSlot::OnTriggerEnter2D(engine::BoxCollider2D& other) {
    auto* piece = other.GetComponent<DragPuzzleObject>();
    // An occupied slot ignores pieces dragged across it, so currentDragObject goes on naming the
    // docked one, which OnPointerDown compares with itself before detaching.
    if (!piece || isOccupied) return;
    currentDragObject = piece;
    if (slotColor) slotColor->color = dragOverColor;
}

void DragPuzzleSlot::OnTriggerExit2D(engine::BoxCollider2D&) {
    if (!isOccupied) currentDragObject = nullptr;
    if (slotColor) slotColor->color = availableColor;
}

bool DragPuzzleSlot::Docking() {
    DragPuzzleObject* piece = currentDragObject.get();
    if (!piece || isOccupied) return false;
    piece->transform()->setPosition(transform()->position());
    isOccupied = true;
    if (slotColor) slotColor->setEnabled(false);
    dockedCartID = piece->GetPuzzleObjectID();
    // Comes after isOccupied and dockedCartID are set, because this call may judge the whole board
    // at once and reads this slot's id while doing so.
    if (parentPanel) parentPanel->ChangePuzzleIndex(1);
    return true;
}

// Leaves currentDragObject set: the piece is still over the slot and no new enter event need
// follow, so letting go without moving away can dock it again.
void DragPuzzleSlot::ObjectDetach() {
    isOccupied = false;
    if (slotColor) slotColor->setEnabled(true);
    if (parentPanel) parentPanel->ChangePuzzleIndex(-1);
    dockedCartID.clear();
}

// ---- panel

void DragPuzzlePanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("dpsArray", dpsArray);
    r("dpoArray", dpoArray);
    r("randomObjectSpawnPos", randomObjectSpawnPos);
    r("correctCombination", correctCombination);
    r("exitButton", exitButton);
    r("completeTriggerNum", completeTriggerNum);
    r("wrongTriggerNum", wrongTriggerNum);
    r("completeExitTriggerNum", completeExitTriggerNum);
}

std::vector<std::string> DragPuzzlePanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    // Spare marks are fine and add variety; only too few are reported.
    if (randomObjectSpawnPos.size() < dpoArray.size())
        problems.push_back("randomObjectSpawnPos holds " + std::to_string(randomObjectSpawnPos.size()) +
                           " start marks for " + std::to_string(dpoArray.size()) + " dpoArray");
    for (const auto& slot : dpsArray)
        if (slot && !slot->gameObject()->CompareTag(kDragPuzzleSlotTag))
            problems.push_back("slot '" + slot->gameObject()->name + "' lacks the tag " + kDragPuzzleSlotTag);
    PuzzleReports::NoteEmptyEntries(dpsArray, "dpsArray", problems);
    PuzzleReports::NoteEmptyEntries(dpoArray, "dpoArray", problems);
    PuzzleReports::NoteEmptyEntries(randomObjectSpawnPos, "randomObjectSpawnPos", problems);
    return problems;
}

void DragPuzzlePanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    Init_Puzzle();
    puzzleCompleteIndex = 0;
    PuzzleBinding::Bind(exitButton, engine::Ref<DragPuzzlePanel>(this), &DragPuzzlePanel::ExitButton_OnClick);
}

void DragPuzzlePanel::Show() {
    Init_Puzzle();
    puzzleCompleteIndex = 0;
}

// Writes the slots directly, without ChangePuzzleIndex, so both callers set the count back to zero
// themselves.
void DragPuzzlePanel::Init_Puzzle() {
    for (std::size_t i = 0; i < dpsArray.size(); ++i) {
        if (DragPuzzleSlot* slot = dpsArray[i].get()) {
            slot->puzzleSlot_id = static_cast<int>(i);
            slot->isOccupied = false;
            slot->dockedCartID.clear();
        }
    }
    RandomSpawning();
}

void DragPuzzlePanel::RandomSpawning() {
    // Each mark swaps with one drawn from them all.
    const int marks = static_cast<int>(randomObjectSpawnPos.size());
    // The drawn number is used as an index, so this relies on the upper bound of Range being
    // exclusive; drawing i itself just leaves that mark in place.
    for (int i = 0; i < marks; ++i)
        std::swap(randomObjectSpawnPos[static_cast<std::size_t>(i)],
                  randomObjectSpawnPos[static_cast<std::size_t>(engine::Random::Range(0, marks))]);
    const int pieces = static_cast<int>(dpoArray.size());
    for (std::size_t i = 0; i < dpoArray.size(); ++i) {
        DragPuzzleObject* piece = dpoArray[i].get();
        if (!piece) continue;
        const engine::GameObject* mark =
            i < randomObjectSpawnPos.size() ? randomObjectSpawnPos[i].get() : nullptr;
        if (mark)
            piece->transform()->setPosition(mark->transform()->position());
        else
            engine::Log::warning("drag puzzle '" + gameObject()->name + "': no start mark for piece " +
                                 std::to_string(i) + "; it starts where it is");
        // Called only once the piece stands on its mark; any earlier, it would record its old
        // place as its start.
        piece->Init_PuzzleObject(pieces);
    }
}

// With three slots the first two docks return early and the third is judged. A wrong arrangement
// stays on the board; taking a piece out lowers the count to two, and the next dock is judged
// afresh.
void DragPuzzlePanel::ChangePuzzleIndex(int num) {
    puzzleCompleteIndex += num;
    if (puzzleCompleteIndex < static_cast<int>(dpsArray.size())) return;
    if (CheckCorrectCombination()) {
        engine::Log::info("Correct combination!");
        for (const auto& piece : dpoArray)
            if (piece) piece->CompletingState();
        OpenOrgan(completeTriggerNum, true);
        isCompleted = true;
        return;
    }
    if (wrongTriggerNum != "-1") PuzzleReports::Fire(wrongTriggerNum);
}

// Slots holding "b", "a" and "c" give "bac", which must equal an accepted string as a whole. With
// no accepted strings the answer is false.
bool DragPuzzlePanel::CheckCorrectCombination() const {
    std::string arrangement;
    for (const auto& slot : dpsArray)
        if (slot) arrangement += slot->GetDockedCartID();
    for (const std::string& accepted : correctCombination)
        if (arrangement == accepted) return true;
    return false;
}

void DragPuzzlePanel::ExitButton_OnClick() {
    // Fires only after a solved puzzle, and "-1" means there is nothing to fire.
    if (isCompleted && completeExitTriggerNum != "-1") PuzzleReports::Fire(completeExitTriggerNum);
    Close();
}
