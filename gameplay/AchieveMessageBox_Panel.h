#pragma once

#include <memory>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

// The achievement pop-up of the gameplay scene: a banner with a text and an icon by achievement type,
// filled by the achievement request's reply or by the story's clue kind and then shown. A tap jumps to
// what the type is about.
class AchieveMessageBox_Panel : public UGUI_Panel_UI_Control, public AchieveMessageBox {
public:
    engine::Ref<engine::Button> MessageButton;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Image> MessageIcon;
    engine::Ref<engine::Text> ClickText;
    engine::Ref<engine::Animator> Ani;
    // Element 1 is the ending icon.
    std::vector<std::shared_ptr<engine::Sprite>> AchievementIcon;
    // One per character achievement, 1101 to 1105.
    std::vector<std::shared_ptr<engine::Sprite>> CharacterIcon;
    // The type of the last achievement filled in.
    int onclicktype = 0;

    // Fills the banner for types 1 to 12; 7 to 10 leave its content as it was.
    void Setup(int type) override;
    // The character's icon for achievement ids 1101 to 1105.
    void SetupIcon(int charactericon) override;
    void MessageBox_Show() override;
    void MessageButton_OnClick();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(AchieveMessageBox_Panel);
