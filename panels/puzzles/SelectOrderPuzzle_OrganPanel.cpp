/*
 * Runs a puzzle whose objects must be tapped in the order of correctOrder. Init wires each
 * object's button to ButtonOnClick, which hides the object and hands its id to CheckPickSequence;
 * that counts the pick, remembers a mistake and judges only when the count reaches the length of
 * correctOrder. A right order swaps the objects for their display slots and opens the organ; a
 * wrong one starts FailureProcess, which resets the round. The count and the two flags carry the
 * state between taps, and ResetSelection puts them and the objects back together.
 */
#include "panels/puzzles/SelectOrderPuzzle_OrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/ChapterPlayLinks.h"

void ClickOrderPuzzleObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("puzzleObjectID", puzzleObjectID);
    r("mainPanel", mainPanel);
    r("soundTriggerID", soundTriggerID);
}

void ClickOrderPuzzleObject::ButtonOnClick() {
    // Hiding the object keeps it from being picked twice in one round; ResetSelection brings it
    // back.
    gameObject()->SetActive(false);
    if (mainPanel) mainPanel->CheckPickSequence(puzzleObjectID);
    PuzzleReports::Fire(soundTriggerID);
}

void SelectOrderPuzzle_OrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("displaySlot", displaySlot);
    r("clickOrderObject", clickOrderObject);
    r("correctOrder", correctOrder);
    r("successTriggerID", successTriggerID);
    r("failureTriggerID", failureTriggerID);
    r("completeExitTriggerID", completeExitTriggerID);
    r("exitButton", exitButton);
}

std::vector<std::string> SelectOrderPuzzle_OrganPanel::AuthoringProblems(std::span<const std::string>) const {
    if (displaySlot.size() >= clickOrderObject.size()) return {};
    return {"displaySlot holds " + std::to_string(displaySlot.size()) + " slots for " +
            std::to_string(clickOrderObject.size()) + " clickOrderObject"};
}

void SelectOrderPuzzle_OrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    const engine::Ref<SelectOrderPuzzle_OrganPanel> self(this);
    PuzzleBinding::Bind(exitButton, self, &SelectOrderPuzzle_OrganPanel::ExitButton_OnClick);
    for (const auto& object : clickOrderObject) {
        if (!object) continue;
        object->mainPanel = self;
        auto* button = object->gameObject()->GetComponentInChildren<engine::Button>(true);
        if (!button) {
            engine::Log::warning("order puzzle object '" + object->gameObject()->path() + "' has no button");
            continue;
        }
        // The listener holds its own reference rather than the loop's, and tests it at each click.
        const engine::Ref<ClickOrderPuzzleObject> picked = object;
        button->onClick.AddListener([picked] {
            if (picked) picked->ButtonOnClick();
        });
    }
    ResetSelection();
}

void SelectOrderPuzzle_OrganPanel::ResetSelection() {
    for (const auto& object : clickOrderObject)
        if (object) object->gameObject()->SetActive(true);
    wrongChoose = false;
    isCompleted = false;
    objectSelectedCount = 0;
}

void SelectOrderPuzzle_OrganPanel::CheckPickSequence(int object_id) {
    const std::size_t pick = static_cast<std::size_t>(objectSelectedCount);
    // The range test comes first, so a pick past the end counts as wrong instead of reading beyond
    // the vector. With correctOrder {3, 1, 2} and picks 3, 2, 1, the second pick sets the flag,
    // and the third is judged a failure.
    if (pick >= correctOrder.size() || object_id != correctOrder[pick]) wrongChoose = true;
    ++objectSelectedCount;
    // The test is for equality, so a further tap while a failure waits for its reset is counted
    // but does not fire the outcome again.
    if (static_cast<std::size_t>(objectSelectedCount) != correctOrder.size()) return;
    if (wrongChoose) {
        PuzzleReports::Fire(failureTriggerID);
        StartCoroutine(FailureProcess());
        return;
    }
    isCompleted = true;
    ShowSolved();
    OpenOrgan(successTriggerID, true);
}

void SelectOrderPuzzle_OrganPanel::ShowSolved() {
    // Object i and slot i belong together by index, so both lists must keep the same order.
    for (std::size_t i = 0; i < clickOrderObject.size(); ++i) {
        if (clickOrderObject[i]) clickOrderObject[i]->gameObject()->SetActive(false);
        if (i < displaySlot.size())
            PuzzleReports::SetShown(displaySlot[i], true);
        else
            engine::Log::warning("order puzzle '" + gameObject()->name + "': no display slot for object " +
                                 std::to_string(i) + "; skipped");
    }
}

engine::Routine SelectOrderPuzzle_OrganPanel::FailureProcess() {
    // Start over only once the failure's chat (or any other) has been read.
    while (true) {
        // Waiting inside the loop hands each frame back to the engine; without it a running chat
        // would keep this loop spinning.
        co_await engine::WaitForEndOfFrame{};
        if (ChapterPlayLinks::ChatRunning()) continue;
        ResetSelection();
        co_return;
    }
}

void SelectOrderPuzzle_OrganPanel::ExitButton_OnClick() {
    // Leaving an unsolved puzzle fires nothing here, and the default "-1" means that there is no
    // exit trigger.
    if (isCompleted && completeExitTriggerID != "-1") PuzzleReports::Fire(completeExitTriggerID);
    Close();
}
