/*
 * Turns pointer clicks into button presses and toggle changes, and keeps grouped toggles
 * exclusive. Toggle changes made in code or by click meet in apply, which informs the group when a
 * toggle goes on. The group then switches the others off through setIsOn, and that does not call
 * back into the group.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && gameObject() && ui::groupsAllowInteraction(*gameObject());
}

void Selectable::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("interactable", interactable);
    r("targetGraphic", targetGraphic);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::setIsOn(bool on) { apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { apply(on, false); }

void Toggle::apply(bool on, bool notify) {
    if (on == isOn_) return;
    // Stored before anyone is told, so the group and the listeners already read the new state.
    isOn_ = on;
    if (graphic) graphic->setEnabled(on);
    if (on && group) group->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // This guards clicks only; code can still switch the last toggle off.
    if (isOn_ && group && !group->allowSwitchOff) return;
    setIsOn(!isOn_);
}

void Toggle::reflect(Reflector& r) {
    Selectable::reflect(r);
    bool on = isOn_;
    r("isOn", on);
    // Loading sets the field directly, without signal or group call.
    if (r.reading()) isOn_ = on;
    r("graphic", graphic);
    r("group", group);
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    for (auto* t : FindObjectsOfType<Toggle>())
        if (t != &toggle && t->group.get() == this && t->isOn()) t->setIsOn(false);
}

void ToggleGroup::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("allowSwitchOff", allowSwitchOff);
}

}  // namespace engine
