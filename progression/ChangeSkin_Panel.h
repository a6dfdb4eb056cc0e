#pragma once

#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

// One skin button of the chooser: the card it stands for, -1 when locked or empty.
class SkinPanelContainer : public engine::Behaviour {
public:
    int cardID = -1;
    void reflect(engine::Reflector& r) override;
};

// Shows the saved game's skin on its own picture when first activated.
class AvatarSkinning : public engine::Behaviour {
public:
    void Awake() override;
};

// The title's skin chooser: five characters, each with its fixed cards; a base card (100 or below)
// is always owned, a drawn one when the server's skin record lists it. The confirmed card is saved
// with the game and shown on the title's avatar.
class ChangeSkin_Panel : public UGUI_Panel_UI_Control, public SkinPanelOps {
public:
    static constexpr int kLastBaseCard = 100;
    // The fourth character opens past this last cleared branch.
    static constexpr int kFourthCharacterAfter = 20;
    static const std::map<int, std::vector<int>>& SkinSets();

    std::vector<engine::Ref<engine::Button>> characterButtons;
    std::vector<engine::Ref<SkinPanelContainer>> skinButtons;
    engine::Ref<engine::Button> finishButton, exitButton;
    std::shared_ptr<engine::Sprite> lockedImage;
    engine::Ref<engine::Image> avatar;
    engine::Ref<engine::GameObject> selectedTick;
    int currentSelectedCharacterButtonIndex = 0;
    std::shared_ptr<engine::Sprite> currentSkin;
    int selectedSkinID = -1;
    bool serverLoaded = false;
    std::map<int, std::vector<int>> skinSetID;
    engine::Vector3 v3{1.4f, -4.5f, 0};

    static bool Owned(int card);

    void Show() override;
    void CharacterSelected(int characterIndex);
    void DeactiveAllSkinButtons();
    void RefreshActiveSelection();
    void SkinSelected(int skinButtonIndex);
    void UpdateSkinCallback() override;
    void FinishButton_OnClick() override;
    void CancelExit();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void LeavePanel();
};

ENGINE_REGISTER_COMPONENT(SkinPanelContainer);
ENGINE_REGISTER_COMPONENT(AvatarSkinning);
ENGINE_REGISTER_COMPONENT(ChangeSkin_Panel);
