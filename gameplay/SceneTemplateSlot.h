#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// A place in a scene file that is filled with a shipped object template when it wakes up, so the
// gameplay scene reuses the dialogue box and dialog templates instead of copying them.
class SceneTemplateSlot : public engine::Behaviour {
public:
    // Resource path of the template ("templates/ui/Chat_UI").
    std::string source;

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(SceneTemplateSlot);
