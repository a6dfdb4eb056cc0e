#pragma once

#include <functional>

#include "engine/WhileLives.h"
#include "engine/ui/Selectable.h"

// Makes a button's click call a member of a component; once the component is gone the click does
// nothing. An unset button binds nothing.
template <class Owner>
void BindClick(const engine::Ref<engine::Button>& button, Owner* owner, void (Owner::*handler)()) {
    if (button && owner) button->onClick.AddListener(engine::WhileLives(*owner, handler));
}

// Makes a completion that hands its outcome to a member of a component; once the component is gone
// the completion does nothing.
template <class Owner>
std::function<void(bool)> MemberCompletion(Owner* owner, void (Owner::*handler)(bool)) {
    if (!owner) return [](bool) {};
    return engine::WhileLives(*owner, handler);
}
