#pragma once

#include <string>

#include "engine/Routine.h"

class UGUI_Panel_UI_Control;

// The chapter's HUD (buttons, counters, marks) and the panel slot the back key acts on.
class ChapterHud {
public:
    virtual ~ChapterHud() = default;

    virtual void EnableSystemUIShow(bool show) = 0;
    virtual void SetMapPopUpButton(bool show) = 0;
    virtual void AdsGetKeyButton_Enable(bool enable) = 0;
    // Investigation over: the skip-ticket button goes, and with `tipsToo` the tips button.
    virtual void HideInvestigationButtons(bool tipsToo) = 0;
    // The skip-ticket button back (a puzzle that offers its skip again).
    virtual void ShowSkipTicketButton() = 0;
    // The counters from the account.
    virtual void UpdateAssetUI() = 0;
    virtual engine::Routine ShowInvestigationHeadUp(std::string afterTrigger) = 0;
    virtual void NotebookDirectButtonFlashStart(float duration) = 0;
    // The HUD's buttons as a press reaches them.
    virtual void FavButton_OnClick() = 0;
    virtual void SideStoryButton_OnClick() = 0;
    // The map without the button's attention animation.
    virtual void MapButton_OnClick2() = 0;

    // The panel slot: the panel in it (or none), and the one the back key returns to.
    virtual UGUI_Panel_UI_Control* CurrentUI() = 0;
    virtual void SetCurrentUI(UGUI_Panel_UI_Control* panel) = 0;
    virtual void SetPreviousUI(UGUI_Panel_UI_Control* panel) = 0;
};
