#pragma once

// What the title driver reads off the screen, shared by its visits.

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "net/runner/ConnectionManager.h"

namespace titleread {

// The text on a button's first label.
inline std::string Label(const engine::Button* button) {
    const engine::Text* label =
        button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return label ? label->text : std::string();
}

// Active and interactable: a player's press would take.
inline bool Usable(const engine::Button* button) {
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
}

inline bool RequestRunning() {
    const ConnectionManager* runner = ConnectionManager::Share();
    return Common_Valuable::isconnecting || (runner && runner->busy());
}

}  // namespace titleread
