/*
 * Moves the player between the extras, the pages they lead to and the main menu. The gallery and
 * the character pages open from a callback that reports success, the artwork page directly, and
 * all three go through SwitchTo, which makes the page current in Title_Manager and records this
 * panel as the one to return to. ExtraPanel is the other half: on closing it gives up the current
 * slot and opens whatever panel the title then holds.
 */
#include "title/Extra_UI.h"
#include "foundation/ButtonBinding.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/PlayerData.h"
#include "title/Title_Manager.h"

namespace {

constexpr int kStory = 1;

}  // namespace

void Extra_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("CGButton", CGButton);
    r("CharButton", CharButton);
    r("ArtworkButton", ArtworkButton);
    r("ExitButton", ExitButton);
    r("background", background);
    r("ArtworkPanel", ArtworkPanel);
}

void Extra_UI::Init() {
    BindClick(CGButton, this, &Extra_UI::CGButton_OnClick);
    BindClick(CharButton, this, &Extra_UI::CharacterProfile_OnClick);
    BindClick(ExitButton, this, &Extra_UI::FinishButton_OnClick);
    BindClick(ArtworkButton, this, &Extra_UI::ArtworkButton_OnClick);
    ResizePanelBackground(background.get());
}

// SwitchTo leaves previousUI_Panel naming this panel. Unless it is set again on the return from a
// page, the way back from the extras could lead to the extras themselves.
void Extra_UI::Show() {
    if (Title_Manager* title = Title_Manager::Share()) title->previousUI_Panel = title->MainTitle_Panel;
}

void Extra_UI::CGButton_OnClick() {
    // Logged before the title is looked up, so the click counts even when nothing opens.
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::GalleryPanelButtonOnClick, false);
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    engine::Ref<Extra_UI> self(this);
    title->Connection_GetPlayerAchievementRecord(kStory, [self](bool success) {
        if (self) self->GetPlayerAchievementRecord_CallBack(success);
    });
}

void Extra_UI::GetPlayerAchievementRecord_CallBack(bool success) {
    if (!success) return;
    Title_Manager* title = Title_Manager::Share();
    SwitchTo(title ? title->CG_Panel.get() : nullptr, "the gallery");
}

void Extra_UI::CharacterProfile_OnClick() {
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::SideStoryChoosePanelButtonOnClick, false);
    const PlayerData* account = PlayerData::Share();
    // A story record already held makes the request needless; the callback is then run directly
    // with true, so both ways open the page through the same code.
    if (account && account->GetStoryRecord()) {
        GetFavorabilityFromServerCallback(true);
        return;
    }
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    engine::Ref<Extra_UI> self(this);
    title->Connection_CheckPlayerStoryState(kStory, [self](bool success) {
        if (self) self->GetFavorabilityFromServerCallback(success);
    });
}

void Extra_UI::GetFavorabilityFromServerCallback(bool success) {
    if (!success) return;
    Title_Manager* title = Title_Manager::Share();
    SwitchTo(title ? title->Fav_Panel.get() : nullptr, "the favourability pages");
}

void Extra_UI::ArtworkButton_OnClick() { SwitchTo(ArtworkPanel.get(), "the artwork page"); }

void Extra_UI::SwitchTo(UGUI_Panel_UI_Control* panel, const char* what) {
    Title_Manager* title = Title_Manager::Share();
    if (!title || !panel) {
        engine::Log::warning("extras: " + std::string(what) + " is missing from the scene; nothing opens");
        return;
    }
    title->SetCurrentUI(panel);
    // Written after SetCurrentUI, so the return target is this panel whatever that call leaves in
    // the slot.
    title->previousUI_Panel = this;
    SwitchUI(panel);
}

void Extra_UI::FinishButton_OnClick() {
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    title->SetCurrentUI(nullptr);
    SwitchUI(title->MainTitle_Panel.get());
}

void ExtraPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
}

void ExtraPanel::Init() { BindClick(BackButton, this, &ExtraPanel::FinishButton_OnClick); }

void ExtraPanel::FinishButton_OnClick() {
    Close();
    // A page placed inside the panel it came from: hidden, so that panel's opening leaves it shut.
    gameObject()->SetActive(false);
    Title_Manager* title = Title_Manager::Share();
    // A page that is not current only closes; clearing the slot here would take it from another
    // panel.
    if (!title || title->currentUI.get() != this) return;
    title->SetCurrentUI(nullptr);
    // Passing null need not leave the slot empty, so currentUI is read again to find the panel to
    // open.
    if (UGUI_Panel_UI_Control* back = title->currentUI.get()) back->Open();
}
