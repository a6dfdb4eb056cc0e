#pragma once

#include <functional>

#include "engine/Object.h"
#include "engine/ui/Selectable.h"

// Makes a button's click call a member of a component; once the component is gone the click does
// nothing. An unset button binds nothing.
template <class Owner>
void BindClick(const engine::Ref<engine::Button>& button, Owner* owner, void (Owner::*handler)()) {
    if (!button) return;
    engine::Ref<Owner> self(owner);
    button->onClick.AddListener([self, handler] {
        if (self) (self.get()->*handler)();
    });
}

// Makes a completion that hands its outcome to a member of a component; once the component is gone
// the completion does nothing.
template <class Owner>
std::function<void(bool)> MemberCompletion(Owner* owner, void (Owner::*handler)(bool)) {
    engine::Ref<Owner> self(owner);
    return [self, handler](bool success) {
        if (self) (self.get()->*handler)(success);
    };
}
