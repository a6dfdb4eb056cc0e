/*
 * Collects tapped objects until three are picked, then judges whether their match ids agree. The
 * outcome is not applied at once: MatchSuccess hands ShowMessageAction a callback, and
 * CloseMessageBlocker runs it when the player taps the message away. Until then the picks stay in
 * selectedObject with their marks shown; ClearSelect then empties the selection for the next set.
 */
#include "panels/puzzles/MatchingPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/PuzzleReports.h"

void MatchingPanel_Object::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("groupNumber", groupNumber);
    r("matchID", matchID);
    r("markSelected", markSelected);
}

void MatchingPanel_Object::Awake() {
    // The panel is looked for on the direct parent alone; an object nested deeper gets the warning
    // and no tap handler.
    if (engine::Transform* parent = transform()->parent())
        parentPanel = parent->gameObject()->GetComponent<MatchingPanel>();
    objBtn = gameObject()->GetComponent<engine::Button>();
    if (!parentPanel || !objBtn) {
        engine::Log::warning("matching object '" + gameObject()->path() +
                             "' needs its panel on its parent and a button");
        return;
    }
    const engine::Ref<MatchingPanel_Object> self(this);
    objBtn->onClick.AddListener([self] {
        if (self) self->ObjectOnClick();
    });
}

void MatchingPanel_Object::ObjectOnClick() {
    if (parentPanel) parentPanel->MatchObjectClicked(groupNumber, this);
}

void MatchingPanel_Object::SetMark(bool shown) { PuzzleReports::SetShown(markSelected, shown); }

void MatchingPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("mpo", mpo);
    r("messageBlocker", messageBlocker);
    r("message", message);
    r("triggerSuccess", triggerSuccess);
}

void MatchingPanel::Init() {
    selectedGroup.clear();
    selectedObject.clear();
    correctObjects.clear();
    if (!messageBlocker) return;
    if (auto* button = messageBlocker->GetComponent<engine::Button>()) {
        const engine::Ref<MatchingPanel> self(this);
        button->onClick.AddListener([self] {
            if (self) self->CloseMessageBlocker();
        });
    }
}

void MatchingPanel::MatchObjectClicked(int groupID, MatchingPanel_Object* object) {
    // A second tap on an object already picked lands here too, since its own group is in the list;
    // the earlier picks are kept.
    if (std::find(selectedGroup.begin(), selectedGroup.end(), groupID) != selectedGroup.end()) {
        ShowMessageAction(Common_Valuable::GetTextByKey("MatchingPanel_NoSameGroup_Text"), {});
        return;
    }
    selectedGroup.push_back(groupID);
    selectedObject.emplace_back(object);
    object->SetMark(true);
    if (++selectCount < kPicksPerSet) return;
    const int first = selectedObject.front() ? selectedObject.front()->matchID : -1;
    // Ids 4, 4, 4 match and 4, 4, 2 do not; three objects left at -1 fail as well, and so does a
    // set with a pick whose reference has gone empty.
    const bool right =
        first != -1 && std::all_of(selectedObject.begin(), selectedObject.end(),
                                   [first](const auto& pick) { return pick && pick->matchID == first; });
    MatchSuccess(right);
}

void MatchingPanel::MatchSuccess(bool right) {
    const engine::Ref<MatchingPanel> self(this);
    if (!right) {
        ShowMessageAction(Common_Valuable::GetTextByKey("MatchingPanel_WrongSelection_Text"), [self] {
            if (!self) return;
            for (const auto& pick : self->selectedObject)
                if (pick) pick->SetMark(false);
            self->ClearSelect();
        });
        return;
    }
    ShowMessageAction(Common_Valuable::GetTextByKey("MatchingPanel_OneSetCorrect_Text"), [self] {
        if (!self) return;
        for (const auto& pick : self->selectedObject) {
            if (!pick) continue;
            pick->SetMark(false);
            pick->gameObject()->SetActive(false);
            // Kept before ClearSelect empties the selection, as the final step needs to know the
            // objects found.
            self->correctObjects.push_back(pick);
        }
        self->ClearSelect();
        if (++self->finishedPair < kSets) return;
        // After the third set the found objects, hidden one set at a time above, come back and the
        // unmatched ones are hidden.
        for (const auto& object : self->mpo) {
            if (!object) continue;
            const bool found = std::find(self->correctObjects.begin(), self->correctObjects.end(), object) !=
                               self->correctObjects.end();
            object->gameObject()->SetActive(found);
        }
        PuzzleReports::Fire(self->triggerSuccess);
    });
}

void MatchingPanel::ClearSelect() {
    selectedGroup.clear();
    selectedObject.clear();
    selectCount = 0;
}

void MatchingPanel::ShowMessageAction(std::string_view text, std::function<void()> afterClick) {
    if (message) message->text = std::string(text);
    nextProcess = std::move(afterClick);
    PuzzleReports::SetShown(messageBlocker, true);
}

void MatchingPanel::CloseMessageBlocker() {
    PuzzleReports::SetShown(messageBlocker, false);
    // The callback is taken out before it runs, so one that shows another message can store its
    // own follow-up without having it erased; a plain notice stores an empty one and nothing runs.
    if (auto next = std::exchange(nextProcess, nullptr)) next();
}
