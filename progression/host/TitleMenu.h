#pragma once

#include <cstddef>

#include "engine/Routine.h"

namespace engine {
class GameObject;
}
class UGUI_Panel_UI_Control;

// The title scene's main menu as the panels it opens meet it: the one-level panel slot, the panels
// they switch to, the buttons they press for the player, the asset bar and the first-time guide.
class TitleMenu {
public:
    virtual ~TitleMenu() = default;

    // The panel slot: the panel in it (or none), and the one the back key returns to.
    virtual UGUI_Panel_UI_Control* CurrentUI() = 0;
    virtual void SetCurrentUI(UGUI_Panel_UI_Control* control) = 0;
    virtual UGUI_Panel_UI_Control* PreviousUI() = 0;
    virtual void SetPreviousUI(UGUI_Panel_UI_Control* control) = 0;
    // Where the gallery and the favourability panel return.
    virtual UGUI_Panel_UI_Control* ReturnPanelOfExtras() const = 0;

    // The scene's panels, each none when the scene has none.
    virtual UGUI_Panel_UI_Control* MainMenuPanel() = 0;
    virtual UGUI_Panel_UI_Control* ChapterListPanel() = 0;
    virtual UGUI_Panel_UI_Control* FavouritePanel() = 0;
    virtual UGUI_Panel_UI_Control* CharacterIntroductionPanel() = 0;
    virtual UGUI_Panel_UI_Control* SettingPanel() = 0;
    virtual UGUI_Panel_UI_Control* ShopPanel() = 0;
    virtual UGUI_Panel_UI_Control* DrawPanel() = 0;

    // The shop and the card draw opened over `lastPanel`, which they return to.
    virtual void ShopButton_OnClick(UGUI_Panel_UI_Control* lastPanel) = 0;
    virtual void RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) = 0;
    // The asset bar from the account.
    virtual void UpdateAssetUI() = 0;
    // A scene message box is shown (or not): the back key leaves it alone.
    virtual void SetMessageBoxShown(bool shown) = 0;
    // The hint `index` of the first-time guide, or none.
    virtual engine::GameObject* GuideHint(std::size_t index) = 0;
    virtual void HideFreeDrawBadge() = 0;
    // The loading panel, then the gameplay scene.
    virtual engine::Routine LoadingScene() = 0;
};
