#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
}

// A keyboard close-up: a tap tilts the keyboard or sets it level again; a tap beside it closes the view.
class KeyboardPanel : public OrganPanel {
public:
    static constexpr float kTilt = 15;

    engine::Ref<engine::Button> Keyboard, Outofarea;
    bool act = false;

    void reflect(engine::Reflector& r) override;

    // Public for the autoplay driver; these are the two buttons' actions.
    void Keyboard_onClick();
    void OutofArea_OnClick() { Close(); }

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(KeyboardPanel);
