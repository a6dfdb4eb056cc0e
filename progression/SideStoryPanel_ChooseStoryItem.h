#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class SideStoryPanel;

// A story-selection button of the chooser: shows the entries of story `storyid`.
class SideStoryPanel_ChooseStoryItem : public engine::Behaviour {
public:
    engine::Ref<SideStoryPanel> motherpanel;
    engine::Ref<engine::Button> choosestorybutton;
    engine::Ref<engine::Text> choosestorytext;
    int storyid = 0;

    void SetStoryid(int id);
    void Choosestorybutton_OnClick();

    void reflect(engine::Reflector& r) override;
    void Awake() override;
};

ENGINE_REGISTER_COMPONENT(SideStoryPanel_ChooseStoryItem);
