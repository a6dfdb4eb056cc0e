// The autoplay driver's solvers for the selection and order puzzles: the answer read off the panel,
// picked through the objects' own buttons.
#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/MatchingPanel.h"
#include "panels/puzzles/PairingButtons_OrganPanel.h"
#include "panels/puzzles/PushButtonOrganPanel.h"
#include "panels/puzzles/SelectOrderPuzzle_OrganPanel.h"

namespace {

engine::Button* ButtonOf(const ClickOrderPuzzleObject& object) {
    return object.gameObject()->activeSelf() ? object.gameObject()->GetComponentInChildren<engine::Button>()
                                             : nullptr;
}

// Picks the objects in the right order and, once it is right, leaves at once: the report may start a
// chat part that leads the story on, which must not find the puzzle open.
bool SolveOrder(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& puzzle = static_cast<SelectOrderPuzzle_OrganPanel&>(panel);
    const std::size_t picks = puzzle.correctOrder.size();
    if (puzzle.wrongChoose) {
        // A round already gone wrong: finish it with any objects, then its start-over follows the chat.
        for (const auto& object : puzzle.clickOrderObject)
            if (static_cast<std::size_t>(puzzle.objectSelectedCount) < picks && object)
                if (engine::Button* button = ButtonOf(*object); button && !SolverTaps::Tap(button, finger))
                    return false;
        finger.Hold(1);
        return true;
    }
    for (auto pick = static_cast<std::size_t>(puzzle.objectSelectedCount);
         !puzzle.isCompleted && pick < picks; ++pick) {
        engine::Button* button = nullptr;
        for (const auto& object : puzzle.clickOrderObject)
            if (object && object->puzzleObjectID == puzzle.correctOrder[pick]) button = ButtonOf(*object);
        if (!button || !SolverTaps::Tap(button, finger)) return false;
    }
    return puzzle.isCompleted && SolverTaps::Tap(puzzle.exitButton, finger);
}

bool TapObject(const engine::Behaviour& part, engine::PointerGesture& finger) {
    return SolverTaps::Click(finger, *part.gameObject());
}

// For each sum in turn: releases what is down, then presses the first two buttons that make it; after
// the last the panel is left at once (its report may lead the story on).
bool SolvePairs(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& pairs = static_cast<PairingButtons_OrganPanel&>(panel);
    while (static_cast<std::size_t>(pairs.passingSequence) < pairs.passingValue.size()) {
        const int wanted = pairs.passingValue[static_cast<std::size_t>(pairs.passingSequence)];
        for (const auto& button : pairs.colorBtns)
            if (button && button->isPressed && !TapObject(*button, finger)) return false;
        const PairingButtonObject* first = nullptr;
        const PairingButtonObject* second = nullptr;
        for (std::size_t a = 0; a < pairs.colorBtns.size() && !second; ++a)
            for (std::size_t b = a + 1; b < pairs.colorBtns.size() && !second; ++b)
                if (pairs.colorBtns[a] && pairs.colorBtns[b] &&
                    pairs.colorBtns[a]->buttonValue + pairs.colorBtns[b]->buttonValue == wanted) {
                    first = pairs.colorBtns[a].get();
                    second = pairs.colorBtns[b].get();
                }
        const int before = pairs.passingSequence;
        if (!second || !TapObject(*first, finger) || !TapObject(*second, finger) ||
            pairs.passingSequence == before)
            return false;
    }
    return SolverTaps::Tap(pairs.exitButton, finger);
}

// Picks, set by set, three objects of different groups that share a match id, and taps each message away.
bool SolveMatching(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& matching = static_cast<MatchingPanel&>(panel);
    auto closeMessage = [&] {
        return !matching.messageBlocker || !matching.messageBlocker->activeSelf() ||
               SolverTaps::Click(finger, *matching.messageBlocker);
    };
    if (!closeMessage()) return false;
    for (const auto& pick : matching.selectedObject)  // start from no picks
        if (pick) pick->SetMark(false);
    matching.ClearSelect();
    const auto picks = static_cast<std::size_t>(MatchingPanel::kPicksPerSet);
    while (matching.finishedPair < MatchingPanel::kSets) {
        std::vector<const MatchingPanel_Object*> set;
        for (const auto& candidate : matching.mpo) {
            if (!candidate || candidate->matchID == -1 || !candidate->gameObject()->activeSelf()) continue;
            set.clear();
            for (const auto& other : matching.mpo) {
                if (!other || other->matchID != candidate->matchID || !other->gameObject()->activeSelf())
                    continue;
                bool groupTaken = false;
                for (const auto* chosen : set)
                    groupTaken = groupTaken || chosen->groupNumber == other->groupNumber;
                if (!groupTaken) set.push_back(other.get());
            }
            if (set.size() >= picks) break;
        }
        if (set.size() < picks) return false;
        const int before = matching.finishedPair;
        for (std::size_t i = 0; i < picks; ++i)
            if (!TapObject(*set[i], finger)) return false;
        if (!closeMessage() || matching.finishedPair == before) return false;
    }
    return true;
}

// The presses that light every lamp, by elimination over two states: pressing a lamp twice undoes
// it, so each lamp is pressed once or not at all. False when no set of presses lights the grid.
bool SolveLamps(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& grid = static_cast<PushButtonOrganPanel&>(panel);
    const std::size_t n = grid.PBOObject_List.size();
    // Row j: which presses flip lamp j, then whether lamp j must flip (it is off).
    std::vector<std::vector<bool>> rows(n, std::vector<bool>(n + 1, false));
    for (std::size_t p = 0; p < n; ++p)
        for (std::size_t j : grid.FlippedBy(p)) rows[j][p] = !rows[j][p];
    for (std::size_t j = 0; j < n; ++j)
        rows[j][n] = !(grid.PBOObject_List[j] && grid.PBOObject_List[j]->getEnable());
    std::vector<std::size_t> pivotOf;
    std::size_t rank = 0;
    for (std::size_t col = 0; col < n && rank < n; ++col) {
        std::size_t pivot = rank;
        while (pivot < n && !rows[pivot][col]) ++pivot;
        if (pivot == n) continue;
        std::swap(rows[pivot], rows[rank]);
        for (std::size_t j = 0; j < n; ++j)
            if (j != rank && rows[j][col])
                for (std::size_t k = 0; k <= n; ++k) rows[j][k] = rows[j][k] != rows[rank][k];
        pivotOf.push_back(col);
        ++rank;
    }
    for (std::size_t j = rank; j < n; ++j)
        if (rows[j][n]) return false;  // this layout cannot be lit
    for (std::size_t r = 0; r < rank; ++r)
        if (rows[r][n] && !SolverTaps::Click(finger, *grid.PBOObject_List[pivotOf[r]]->gameObject()))
            return false;
    return grid.checkOrgan();
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(PushButtonOrganPanel, SolveLamps);
AUTOPLAY_REGISTER_SOLVER(SelectOrderPuzzle_OrganPanel, SolveOrder);
AUTOPLAY_REGISTER_SOLVER(PairingButtons_OrganPanel, SolvePairs);
AUTOPLAY_REGISTER_SOLVER(MatchingPanel, SolveMatching);
