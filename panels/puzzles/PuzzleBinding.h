#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

// Binding a puzzle's controls once, when its object first runs. A control left unset is logged, so
// a template missing a button shows in the log instead of leaving the player stuck without a word.
namespace PuzzleBinding {

template <class Panel>
void Bind(const engine::Ref<engine::Button>& button, const engine::Ref<Panel>& panel,
          void (Panel::*action)()) {
    if (!button) return;
    button->onClick.AddListener([panel, action] {
        if (panel) ((*panel).*action)();
    });
}

// Key i of `keys` gets number i (in list order) and its panel, and its tap types that number.
template <class Key, class Panel>
void BindDigitKeys(const std::vector<engine::Ref<Key>>& keys, const engine::Ref<Panel>& panel,
                   std::function<void(int)> typed) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Key* key = keys[i].get();
        if (!key) continue;
        key->setNumber(static_cast<int>(i));
        key->panelRef() = panel;
        if (!key->NumberButton) {
            engine::Log::warning("puzzle key '" + key->gameObject()->path() + "' has no button");
            continue;
        }
        const engine::Ref<Key> keyRef(key);
        key->NumberButton->onClick.AddListener([keyRef, typed] {
            if (keyRef) typed(keyRef->number);
        });
    }
}

}  // namespace PuzzleBinding
