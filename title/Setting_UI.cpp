/*
 * Lets the player change volumes and vibration, with Common_Valuable's live values as the working
 * copy and the options from ply_op_set as the saved one. A control's handler writes the live
 * value, applies it and sets changed. Finish copies live to saved and stores it; back copies saved
 * to live and puts the controls right. Both then pass the manager's UI slot on through HandOnSlot
 * before closing. Most other exits, to the language panel or the title, copy nothing between the
 * two.
 */
#include "title/Setting_UI.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "progression/ActiveSceneManager.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPlay.h"
#include "title/Title_Manager.h"

namespace {

void SetVolume(engine::AudioSource* source, float volume) {
    if (source) source->volume = volume;
}

}  // namespace

void Setting_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Finish_Button", Finish_Button);
    r("Back_Button", Back_Button);
    r("ReturnTitle_Button", ReturnTitle_Button);
    r("LanguagePanel_Button", LanguagePanel_Button);
    r("FacebookBind_Button", FacebookBind_Button);
    r("Sound_ScrollBar", Sound_ScrollBar);
    r("Music_ScrollBar", Music_ScrollBar);
    r("Voice_ScrollBar", Voice_ScrollBar);
    r("ShockToggle", ShockToggle);
    r("ShockOff_Picture", ShockOff_Picture);
    r("ShockOn_Picture", ShockOn_Picture);
    r("LanguagePanel", LanguagePanel);
}

void Setting_UI::Init() {
    engine::Ref<Setting_UI> self(this);
    auto bind = [self](engine::Button* button, void (Setting_UI::*method)()) {
        if (button)
            button->onClick.AddListener([self, method] {
                if (self) ((*self).*method)();
            });
    };
    bind(Finish_Button.get(), &Setting_UI::FinishButton_OnClick);
    bind(Back_Button.get(), &Setting_UI::CloseButton_OnClick);
    bind(ReturnTitle_Button.get(), &Setting_UI::ReturnTitleButton_OnClick);
    // The initial values are no change: the bars are set before they are listened to.
    struct Bar {
        engine::Scrollbar* bar;
        float value;
        void (Setting_UI::*onChange)(float);
    };
    // Each bar is paired with its live value and its handler, so that the loop that sets values
    // and the loop that adds listeners cannot mismatch them.
    const Bar bars[] = {
        {Sound_ScrollBar.get(), Common_Valuable::SE_Volume, &Setting_UI::SoundScrollBar_OnChange},
        {Music_ScrollBar.get(), Common_Valuable::BGM_Volume, &Setting_UI::MusicScrollBar_OnChange},
        {Voice_ScrollBar.get(), Common_Valuable::VE_Volume, &Setting_UI::VoiceScrollBar_OnChange}};
    for (const Bar& b : bars)
        if (b.bar) b.bar->setValue(b.value);
    engine::Log::info("VE:" + std::to_string(Common_Valuable::VE_Volume));
    for (const Bar& b : bars)
        if (b.bar)
            b.bar->onValueChanged.AddListener([self, method = b.onChange](float value) {
                if (self) ((*self).*method)(value);
            });
    if (ShockToggle) {
        // Unlike the bars, the toggle is listened to before it is set, so its first value can
        // already reach ShockToggle_OnChange.
        ShockToggle->onValueChanged.AddListener([self](bool on) {
            if (self) self->ShockToggle_OnChange(on);
        });
        ShockToggle->setIsOn(Common_Valuable::IsShock);
    }
    bind(LanguagePanel_Button.get(), &Setting_UI::LanguagePanelButton_OnClick);
    bind(FacebookBind_Button.get(), &Setting_UI::FacebookBindButton_OnClick);
}

void Setting_UI::Show() {
    // The way back to the title is the gameplay scene's.
    if (ReturnTitle_Button) ReturnTitle_Button->gameObject()->SetActive(!Common_Valuable::inTitleScene);
    // The binding goes through Title_Manager, so its button shows in the title scene and is hidden
    // where the return button is shown.
    if (FacebookBind_Button) FacebookBind_Button->gameObject()->SetActive(Common_Valuable::inTitleScene);
    if (LanguagePanel) LanguagePanel->Close();
    // The handler is called directly to bring the two pictures in line with the live switch. It
    // also sets changed, so finishing after a Show writes the options even if no control was
    // moved.
    ShockToggle_OnChange(Common_Valuable::IsShock);
}

// Music and voice have one source each in both scenes. Sound effects differ: the title has a
// single source, while in gameplay the chapter's media host sets the volume of its own tracks.
// Without a host the effects step is skipped and the other two still apply.
void Setting_UI::ApplyVolumes() {
    if (Common_Valuable::inTitleScene) {
        SetVolume(ActiveSceneManager::soundSource(), Common_Valuable::SE_Volume);
    } else if (ChapterMedia* host = ChapterHost::Media()) {
        host->SetSoundEffectTracksVolume();
    }
    SetVolume(ActiveSceneManager::musicSource(), Common_Valuable::BGM_Volume);
    SetVolume(ActiveSceneManager::voiceSource(), Common_Valuable::VE_Volume);
}

// The live value must be stored before ApplyVolumes, which takes no argument and reads all three
// volumes from Common_Valuable.
void Setting_UI::SoundScrollBar_OnChange(float value) {
    Common_Valuable::SE_Volume = value;
    ApplyVolumes();
    changed = true;
}

void Setting_UI::MusicScrollBar_OnChange(float value) {
    Common_Valuable::BGM_Volume = value;
    ApplyVolumes();
    changed = true;
}

void Setting_UI::VoiceScrollBar_OnChange(float value) {
    Common_Valuable::VE_Volume = value;
    ApplyVolumes();
    changed = true;
}

void Setting_UI::ShockToggle_OnChange(bool value) {
    Common_Valuable::IsShock = value;
    if (ShockOff_Picture) ShockOff_Picture->SetActive(!value);
    if (ShockOn_Picture) ShockOn_Picture->SetActive(value);
    changed = true;
}

// Static, as it depends only on the scene: the title gets its main panel back in the slot,
// gameplay gets an empty slot. In the title scene without a Title_Manager the slot stays as it
// was.
void Setting_UI::HandOnSlot() {
    if (Common_Valuable::inTitleScene) {
        if (Title_Manager* title = Title_Manager::Share()) title->SetCurrentUI(title->MainTitle_Panel.get());
    } else {
        ActiveSceneManager::SetCurrentUI(nullptr);
    }
}

void Setting_UI::FinishButton_OnClick() {
    HandOnSlot();
    if (changed) {
        // A reference to the shared options, so the assignments must come before SavePrefs, which
        // is given no values. Clearing changed afterwards keeps a second finish from saving again.
        Player_Option_Setting& options = Common_Valuable::ply_op_set();
        options.ply_set_SE_Volume = Common_Valuable::SE_Volume;
        options.ply_set_BGM_Volume = Common_Valuable::BGM_Volume;
        options.ply_set_VE_Volume = Common_Valuable::VE_Volume;
        options.ply_set_Shock = Common_Valuable::IsShock;
        Save_Load::SavePrefs();
        changed = false;
    }
    Close();
}

// Undoes the preview. For example, with a saved effects volume of 0.8 and the bar dragged to 0.3,
// the live value is 0.3; here it returns to 0.8, the sources follow, and the bar moves back
// without calling its handler.
void Setting_UI::CloseButton_OnClick() {
    const Player_Option_Setting& options = Common_Valuable::ply_op_set();
    Common_Valuable::SE_Volume = options.ply_set_SE_Volume;
    Common_Valuable::BGM_Volume = options.ply_set_BGM_Volume;
    Common_Valuable::VE_Volume = options.ply_set_VE_Volume;
    Common_Valuable::IsShock = options.ply_set_Shock;
    ApplyVolumes();
    // Without notifying: putting the bars back is no change.
    const std::pair<engine::Scrollbar*, float> bars[] = {{Sound_ScrollBar.get(), Common_Valuable::SE_Volume},
                                                         {Music_ScrollBar.get(), Common_Valuable::BGM_Volume},
                                                         {Voice_ScrollBar.get(), Common_Valuable::VE_Volume}};
    for (const auto& [bar, value] : bars)
        if (bar && bar->value() != value) bar->SetValueWithoutNotify(value);
    if (ShockToggle) ShockToggle->SetIsOnWithoutNotify(Common_Valuable::IsShock);
    // Sets the pictures, which the silent change of the toggle leaves alone. The handler marks the
    // panel changed, so the flag has to be cleared after this call, not before.
    ShockToggle_OnChange(Common_Valuable::IsShock);
    changed = false;
    // Left like finish, so the back key never finishes this panel once it is closed.
    HandOnSlot();
    Close();
}

void Setting_UI::LanguagePanelButton_OnClick() {
    if (!LanguagePanel) {
        engine::Log::warning("settings: no language panel");
        return;
    }
    // This panel is recorded as the previous one before the slot moves to the language panel. The
    // options are neither saved nor restored on this path, so the live values and changed stay as
    // they are.
    ActiveSceneManager::SetPreviousUI(this);
    ActiveSceneManager::SetCurrentUI(LanguagePanel.get());
    Close();
    LanguagePanel->Open();
}

void Setting_UI::ReturnTitleButton_OnClick() {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("settings: no message box to ask for the title");
        return;
    }
    engine::Ref<Setting_UI> self(this);
    // The callback runs after the box is answered, when the panel may be gone: only the Close
    // depends on self, and the way to the title goes on without it.
    box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("ReturnToTitleScene"), [self] {
        if (Common_Valuable::ISsidestory) Common_Valuable::ISsidestory = false;
        if (self) self->Close();
        ChapterHud* hud = ChapterHost::Hud();
        ChapterPlay* host = ChapterHost::Play();
        // Both hosts are looked up at the answer, not at the press, and both are needed: with
        // either missing, the system UI is not hidden and no scene is loaded.
        if (hud && host) {
            hud->EnableSystemUIShow(false);
            host->LoadTitleScene(false);
        }
    });
}

// The game quits only from the box's callback; without a message box the press does nothing.
void Setting_UI::ExitEndGameButton_OnClick() {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("exitgame"),
                  [] { engine::Application::Quit(); });
}
