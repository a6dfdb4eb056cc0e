#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// On a button: opens the running app's page in the store app.
class CommentAppButton : public engine::Behaviour {
public:
    void Button_OnClick();
    void Awake() override;
};

ENGINE_REGISTER_COMPONENT(CommentAppButton);
