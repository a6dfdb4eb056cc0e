#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// A button that runs one story trigger kind with its content when clicked.
class ButtonOnClick : public engine::Behaviour {
public:
    // The story kind to run; -1 only logs the click.
    std::int32_t trigger_type = -1;
    std::string trigger_content;

    // Binds the object's button.
    void Start() override;
    void TextButton_OnClick();

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ButtonOnClick);
