#pragma once

#include <memory>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

// The prologue's box that the player kicks open: part 1 shows the kick button, each tap plays the
// next part (a shake, then a shake that springs the box open), and the last fires `nexttigger_id`
// and takes the button away; further plays repeat that last part.
class S1C0BoxAnimationPanel : public AnimationPanel {
public:
    // How far each shake step moves the lid.
    float kick_power = 1;
    engine::Ref<engine::Image> BoxImage;
    std::shared_ptr<engine::Sprite> BoxOpenSprite;
    engine::Ref<engine::GameObject> BoxtopImage;
    engine::Ref<engine::GameObject> WholeTopObject;
    engine::Ref<engine::Button> KickButton;
    std::string nexttigger_id;
    // While inactive, the blink behaviour on this panel's object is switched off.
    engine::Ref<engine::GameObject> blinkChecker;
    // A kick is running: taps wait for it.
    bool a_playing = false;

    // The kick button: the next part, unless a kick runs.
    void KickButton_OnClick();

    engine::Routine PlayFull() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine Kick();
    void SetButtonShown(bool shown);
};

ENGINE_REGISTER_COMPONENT(S1C0BoxAnimationPanel);
