// The title's roles as the progression's panels reach them, and the finder that hands them out.
#include "engine/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "progression/ChapterChoose_UI.h"
#include "progression/host/TitleHost.h"
#include "title/Title_Manager.h"

namespace {

// Hands the title's panels, media sources and state to the progression's panels, which know it
// only as a TitleHost. The initialiser here installs a finder that calls Share() at each lookup
// instead of keeping a pointer, so it follows whichever title is current. The getters return plain
// pointers out of the scene's Refs, so a caller must expect null for a slot the scene leaves
// empty.
[[maybe_unused]] const bool installed =
    TitleHost::Install([]() -> TitleHost* { return Title_Manager::Share(); });

}  // namespace

UGUI_Panel_UI_Control* Title_Manager::CurrentUI() { return currentUI.get(); }

UGUI_Panel_UI_Control* Title_Manager::PreviousUI() { return previousUI_Panel.get(); }

void Title_Manager::SetPreviousUI(UGUI_Panel_UI_Control* control) { previousUI_Panel = control; }

UGUI_Panel_UI_Control* Title_Manager::MainMenuPanel() { return MainTitle_Panel.get(); }

UGUI_Panel_UI_Control* Title_Manager::ChapterListPanel() { return choose_chapter_panel.get(); }

UGUI_Panel_UI_Control* Title_Manager::FavouritePanel() { return Fav_Panel.get(); }

UGUI_Panel_UI_Control* Title_Manager::CharacterIntroductionPanel() {
    return CharacterIntroduction_Panel.get();
}

UGUI_Panel_UI_Control* Title_Manager::SettingPanel() { return Setting_Panel.get(); }

UGUI_Panel_UI_Control* Title_Manager::ShopPanel() { return S2_ShopPanel.get(); }

UGUI_Panel_UI_Control* Title_Manager::DrawPanel() { return Reward_Panel.get(); }

void Title_Manager::SetMessageBoxShown(bool shown) { messageBox_onShow = shown; }

engine::GameObject* Title_Manager::GuideHint(std::size_t index) {
    // An index past the end gives null instead of reading outside the vector: with three hints, 2
    // returns the last and 3 returns null. A slot that exists but is empty gives null too.
    return index < instructionObject.size() ? instructionObject[index].get() : nullptr;
}

void Title_Manager::HideFreeDrawBadge() {
    // The badge is optional, and one already hidden is left alone, so this can be called
    // repeatedly.
    if (freeDrawNotification && freeDrawNotification->activeSelf()) freeDrawNotification->SetActive(false);
}

engine::VideoPlayer* Title_Manager::VideoSource() { return videoPlayer.get(); }

engine::AudioSource* Title_Manager::SoundSource() { return Sound_AudioSource.get(); }

engine::AudioSource* Title_Manager::MusicSource() { return Music_AudioSource.get(); }

engine::AudioSource* Title_Manager::VoiceSource() { return Voice_AudioSource.get(); }

void Title_Manager::RefreshPlayerInformation() {
    // The reply may arrive after the title is gone; the Ref is tested then, and the reply is
    // dropped.
    engine::Ref<Title_Manager> self(this);
    Connect_GetPlayerInformation(
        [self](bool ok) {
            if (self) self->GetPlayerInformation_CallBack(ok);
        },
        -1);
}

void Title_Manager::RunRoutine(engine::Routine routine) { StartCoroutine(std::move(routine)); }
