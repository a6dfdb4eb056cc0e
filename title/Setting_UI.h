#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/services/SocialLogin.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Scrollbar;
class Toggle;
}  // namespace engine

// The settings panel of both scenes: three volumes and the vibration switch, previewed at once on
// the scene's sources, written to the profile on finish and restored from it on back; the way to
// the language panel and, in the gameplay scene, back to the title.
class Setting_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> Finish_Button, Back_Button, ReturnTitle_Button, LanguagePanel_Button;
    // The title's only: binds the outside account to this player.
    engine::Ref<engine::Button> FacebookBind_Button;
    engine::Ref<engine::Scrollbar> Sound_ScrollBar, Music_ScrollBar, Voice_ScrollBar;
    engine::Ref<engine::Toggle> ShockToggle;
    // The toggle's two pictures: "off" shown while vibration is off, "on" while it is on.
    engine::Ref<engine::GameObject> ShockOff_Picture, ShockOn_Picture;
    engine::Ref<UGUI_Panel_UI_Control> LanguagePanel;
    bool changed = false;
    // Outside-account binding; kept for it.
    std::string fbid;
    bool testing = true;

    void Show() override;
    void FinishButton_OnClick() override;
    void CloseButton_OnClick();
    void SoundScrollBar_OnChange(float value);
    void MusicScrollBar_OnChange(float value);
    void VoiceScrollBar_OnChange(float value);
    void ShockToggle_OnChange(bool value);
    void LanguagePanelButton_OnClick();
    void ReturnTitleButton_OnClick();
    void ExitEndGameButton_OnClick();
    // ---- outside-account binding
    void FacebookBindButton_OnClick();
    void AuthCallback(const engine::SocialLoginResult& result);
    void FBLoginGetRecord_CallBack(bool success);
    void FBLoginInsertRecord_CallBack(bool success);
    void reflect(engine::Reflector& r) override;

    // The live volumes onto the active scene's sources.
    static void ApplyVolumes();

protected:
    void Init() override;

private:
    // The panel the manager should hold once this one is left.
    static void HandOnSlot();
};

ENGINE_REGISTER_COMPONENT(Setting_UI);
