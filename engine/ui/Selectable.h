#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/services/Signal.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the controls the player operates. It is interactable when its own flag and every
// CanvasGroup above allow it.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    void reflect(Reflector& r) override;
};

class Button : public Selectable, public PointerClickHandler {
public:
    Signal<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    // Clicks as the player would (only when active and interactable).
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
public:
    Signal<bool> onValueChanged;
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void reflect(Reflector& r) override;

private:
    void apply(bool on, bool notify);
    bool isOn_ = true;
};

// At most one toggle of the group is on (none only when switching off is allowed).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle& toggle);
    void reflect(Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(Button);
ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_REGISTER_COMPONENT(ToggleGroup);

}  // namespace engine
