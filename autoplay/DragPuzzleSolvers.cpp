// The autoplay driver's solvers for the drag puzzles and the tap race: pieces dragged by the finger
// through the real hit test, the race tapped until it ends.
#include <initializer_list>
#include <string>
#include <vector>

#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerGesture.h"
#include "panels/puzzles/DragPuzzlePanel.h"
#include "panels/puzzles/DualButtonPanel.h"
#include "panels/puzzles/JipsawPuzzlePanel.h"

namespace {

constexpr int kSettleFrames = 3;  // after the drop, so what it docked into is seen
constexpr int kWaitFrames = 900;

engine::Vector2 ScreenOf(engine::Vector3 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

// Drags the object through `path` (world points) and lets go at its end, as a typed drag of ways
// and lengths.
bool DragAlong(const engine::GameObject& object, std::initializer_list<engine::Vector3> path,
               engine::PointerGesture& finger) {
    std::vector<engine::Vector2> through;
    for (const engine::Vector3& point : path) through.push_back(ScreenOf(point));
    const bool landed = SolverTaps::HandsOf(finger).DragThrough(object, through);
    finger.Hold(kSettleFrames);
    return landed;
}

template <class Done>
void HoldUntil(engine::PointerGesture& finger, Done done) {
    for (int frame = 0; frame < kWaitFrames && !done(); ++frame) finger.Hold(1);
}

// Once the pieces have parked, out of the finished puzzle.
bool LeaveDrag(DragPuzzlePanel& puzzle, engine::PointerGesture& finger) {
    HoldUntil(finger, [&] {
        for (const auto& piece : puzzle.dpoArray)
            if (piece && piece->onParkingStage) return false;
        return true;
    });
    return SolverTaps::Tap(puzzle.exitButton, finger);
}

// Docks the first accepted arrangement slot by slot. A piece travels down to its start row, along
// it and up into its slot, so it meets no other slot on the way. Done, it leaves in the same action:
// the report may lead the story on, which must not find the puzzle open.
bool SolveDrag(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& puzzle = static_cast<DragPuzzlePanel&>(panel);
    if (puzzle.isCompleted) return LeaveDrag(puzzle, finger);
    if (puzzle.correctCombination.empty()) return false;
    const std::string& wanted = puzzle.correctCombination.front();
    auto pieceWithId = [&](char id) -> DragPuzzleObject* {
        for (const auto& piece : puzzle.dpoArray)
            if (piece && piece->GetPuzzleObjectID() == std::string(1, id)) return piece.get();
        return nullptr;
    };
    auto move = [&](DragPuzzleObject& piece, engine::Vector3 to) {
        const engine::Vector3 at = piece.transform()->position();
        const float row = piece.objectStartPos.y;
        return DragAlong(*piece.gameObject(), {{at.x, row, at.z}, {to.x, row, at.z}, to}, finger);
    };
    bool moved = false;
    for (std::size_t i = 0; i < puzzle.dpsArray.size() && i < wanted.size(); ++i) {
        DragPuzzleSlot* slot = puzzle.dpsArray[i].get();
        if (!slot || slot->GetDockedCartID() == std::string(1, wanted[i])) continue;
        if (DragPuzzleObject* other = slot->isOccupied ? slot->currentDragObject.get() : nullptr)
            if (!move(*other, other->objectStartPos)) return moved;
        DragPuzzleObject* piece = pieceWithId(wanted[i]);
        if (!piece || !move(*piece, slot->transform()->position())) return moved;
        moved = true;
    }
    if (puzzle.isCompleted) return LeaveDrag(puzzle, finger);
    return moved;
}

// Every piece onto its own place; a wrong piece holding a place goes to its own first.
bool SolveJigsaw(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& puzzle = static_cast<JipsawPuzzlePanel&>(panel);
    auto onto = [&](PuzzleObject& piece, const Puzzlelocation_Object& place) {
        return DragAlong(*piece.gameObject(), {place.transform()->position()}, finger);
    };
    bool moved = false;
    for (std::size_t i = 0; i < puzzle.PuzzleLocations.size() && i < puzzle.Jipsaws.size(); ++i) {
        Puzzlelocation_Object* place = puzzle.PuzzleLocations[i].get();
        PuzzleObject* piece = puzzle.Jipsaws[i].get();
        if (!place || !piece || place->Get_puzzleLOC_Ans()) continue;
        if (PuzzleObject* holder = place->currentPuzzle.get(); holder && holder != piece) {
            const auto own = static_cast<std::size_t>(holder->Get_Jipsaw());
            if (own >= puzzle.PuzzleLocations.size() || !puzzle.PuzzleLocations[own]) return moved;
            if (!onto(*holder, *puzzle.PuzzleLocations[own])) return moved;
        }
        if (!onto(*piece, *place)) return moved;
        moved = true;
    }
    if (moved) return true;
    // Solved and left open (closeOnComplete off): the way out.
    for (const auto& place : puzzle.PuzzleLocations)
        if (!place || !place->Get_puzzleLOC_Ans()) return false;
    return SolverTaps::Tap(puzzle.Exit_Button, finger);
}

// Back to the start first when a race was run, then taps by turns until the race ends.
bool SolveRace(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& race = static_cast<DualButtonPanel&>(panel);
    if (!race.rewindStart && race.rewindBtn && race.rewindBtn->gameObject()->activeInHierarchy())
        SolverTaps::Tap(race.rewindBtn, finger);
    HoldUntil(finger, [&] { return !race.rewindStart; });
    for (int taps = 0; taps < kWaitFrames && race.IsOpen(); ++taps)
        if (!SolverTaps::Tap(taps % 2 ? race.btnRight : race.btnLeft, finger)) return false;
    return !race.IsOpen();
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(DragPuzzlePanel, SolveDrag);
AUTOPLAY_REGISTER_SOLVER(JipsawPuzzlePanel, SolveJigsaw);
AUTOPLAY_REGISTER_SOLVER(DualButtonPanel, SolveRace);
