/*
 * Makes a clue entry visible: activates its object, then enables its pictures and texts.
 */
#include "story/notebook/ClueItem.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

template <class Part>
void EnableOwnAndFirstBelow(const engine::GameObject& entry) {
    if (auto* own = entry.GetComponent<Part>()) own->setEnabled(true);
    // Inactive children are searched too. The search ends at the first child that has such a part
    // in or below it; parts further on keep their state.
    for (engine::GameObject* child : entry.children())
        if (auto* below = child->GetComponentInChildren<Part>(true)) {
            below->setEnabled(true);
            return;
        }
}

}  // namespace

void ClueItem::ShowClue() {
    engine::GameObject& entry = *gameObject();
    entry.SetActive(true);
    EnableOwnAndFirstBelow<engine::Image>(entry);
    EnableOwnAndFirstBelow<engine::Text>(entry);
}

void ClueItem::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("clueID", clueID);
}
