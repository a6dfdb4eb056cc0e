#pragma once

#include <string_view>

class AchieveMessageBox;
class GamePlayTimer_Panel;
class NoteBookPanel;
class UGUI_Panel_UI_Control;

// The panels of the chapter's scene, each or none (the typed ones logged by the host when missing),
// and the ways into the shop and the card draw.
class ChapterPanels {
public:
    virtual ~ChapterPanels() = default;

    virtual NoteBookPanel* Notebook() = 0;
    virtual AchieveMessageBox* AchieveMessage() = 0;
    virtual GamePlayTimer_Panel* TimerPanel() = 0;
    // Opens the game-over panel (a revival's offer) showing `message`; false when the scene has none.
    virtual bool OpenGameOverPanel(std::string_view message) = 0;
    virtual UGUI_Panel_UI_Control* TipsMemoPanel() = 0;
    virtual UGUI_Panel_UI_Control* SideStoryPanel() = 0;
    virtual UGUI_Panel_UI_Control* FavouritePanel() = 0;
    virtual UGUI_Panel_UI_Control* CharacterIntroductionPanel() = 0;
    virtual UGUI_Panel_UI_Control* ShopPanel() = 0;
    virtual UGUI_Panel_UI_Control* DrawPanel() = 0;
    virtual UGUI_Panel_UI_Control* SettingPanel() = 0;
    virtual UGUI_Panel_UI_Control* UnlockChapterPanel() = 0;
    // The chapter-end panel as a panel, and the branch-end transition panel (the one named, else the
    // one a slot placed).
    virtual UGUI_Panel_UI_Control* ChapterEndControl() = 0;
    virtual UGUI_Panel_UI_Control* BranchEndTransitionPanel() = 0;
    // Opening actions of the not-enough-keys box.
    virtual void OpenShopPanel() = 0;
    virtual void OpenRewardPanel() = 0;
    // The shop and the card draw opened from `lastPanel`, which they return to.
    virtual void ShopPanelButton_OnClick(UGUI_Panel_UI_Control* lastPanel) = 0;
    virtual void RewardButton_OnClick(UGUI_Panel_UI_Control* lastPanel) = 0;
};
