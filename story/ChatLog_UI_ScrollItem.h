#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

// One backlog entry of a one-item-per-entry layout: the speaker's name and the line. The backlog
// does not use it.
class ChatLog_UI_ScrollItem : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Name, ChatText;

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ChatLog_UI_ScrollItem);
