#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

// Binds the button on the helper's own object to one of its methods; a missing button is logged.
template <class Helper>
void BindOwnButton(Helper& helper, void (Helper::*method)()) {
    auto* button = helper.gameObject()->template GetComponent<engine::Button>();
    if (!button) {
        engine::Log::warning("'" + helper.gameObject()->path() + "' has no button to bind");
        return;
    }
    const engine::Ref<Helper> self = &helper;
    button->onClick.AddListener([self, method] {
        if (self) (self.get()->*method)();
    });
}
