#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

// A tappable part of a puzzle close-up, possibly one that needs a bag item used on it.
class OrganPanel_Object : public engine::Behaviour {
public:
    // The part is done (its item was used on it, its wire is right).
    bool pass = false;
    // Authored only; nothing reads it.
    int chatPart = -1;
    // The bag item that works on this part; -1 for none.
    int useitem_id = -1;
    engine::Ref<engine::Button> OrganPanelObject_Button;

    // Binds the part's button, once.
    void Awake() override;
    // The part's tap; nothing on the base part.
    virtual void OrganPanelObjectButton_OnClick() {}

    // When the held bag item is this part's item: uses one charge of it, empties the hand, marks the
    // part passed and returns true. Otherwise leaves everything as it is and returns false.
    bool UseHandItem();

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(OrganPanel_Object);
