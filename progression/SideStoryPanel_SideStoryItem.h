#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class SideStoryPanel;

// One entry of the side-story chooser: side story `sideStory_id`, locked until the server's unlock
// list names it. Pressed: the main-story rule, then the start (with a confirmation) or the unlock.
class SideStoryPanel_SideStoryItem : public engine::Behaviour {
public:
    engine::Ref<SideStoryPanel> mainPanel;
    engine::Ref<engine::Button> itembutton;
    engine::Ref<engine::GameObject> lockImage, unlockRequirement;
    int sideStory_id = 0;
    bool fragmentLock = true;

    int SideStory_ID() const { return sideStory_id; }
    void FragmentLock(bool locked) { fragmentLock = locked; }

    void SetupItem(int index);
    void Itembutton_Onclick();

    void reflect(engine::Reflector& r) override;
    void Awake() override;
};

ENGINE_REGISTER_COMPONENT(SideStoryPanel_SideStoryItem);
