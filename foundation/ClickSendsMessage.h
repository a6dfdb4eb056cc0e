#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// A click bound in the scene file: the button (this object's when unset) sends `method` to the
// behaviours of `target` (this object when unset).
class ClickSendsMessage : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> target;
    std::string method;

    void Start() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ClickSendsMessage);
