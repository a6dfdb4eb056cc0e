/*
 * Lets the player switch between Traditional and Simplified Chinese after a confirmation. A button
 * click goes through AskFor to the message box, whose OK runs Confirm; that stores and saves the
 * choice, and ChangeText then applies it to the loaded texts. Closing the panel hands control back
 * to the settings panel of the scene in charge.
 */
#include "title/ChangeLanguagePanel.h"

#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "foundation/TextLocalization.h"
#include "progression/ActiveSceneManager.h"

void ChangeLanguagePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
    r("ZhTWButton", ZhTWButton);
    r("ZhCNButton", ZhCNButton);
}

void ChangeLanguagePanel::Init() {
    engine::Ref<ChangeLanguagePanel> self(this);
    // Wires one button to one method, skipping a button the scene does not supply; the Ref test
    // drops clicks that outlive the panel.
    auto bind = [self](engine::Button* button, void (ChangeLanguagePanel::*method)()) {
        if (button)
            button->onClick.AddListener([self, method] {
                if (self) ((*self).*method)();
            });
    };
    bind(BackButton.get(), &ChangeLanguagePanel::FinishButton_OnClick);
    bind(ZhTWButton.get(), &ChangeLanguagePanel::ZhTWButton_OnClick);
    bind(ZhCNButton.get(), &ChangeLanguagePanel::ZhCNButton_OnClick);
    // Applies the stored language on set-up too, so the texts match it before any button is
    // pressed.
    ChangeText();
}

void ChangeLanguagePanel::ZhTWButton_OnClick() {
    AskFor(Language::zh_tw, "SettingTranslateToCHT_Title_Text");
}

void ChangeLanguagePanel::ZhCNButton_OnClick() {
    AskFor(Language::zh_cn, "SettingTranslateToCHS_Title_Text");
}

void ChangeLanguagePanel::AskFor(Language language, const char* key) {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        // With no box to ask, the choice is dropped and the language stays as it was.
        engine::Log::warning("language: no message box to confirm the choice");
        return;
    }
    box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey(key),
              [language] { Confirm(language); });
}

void ChangeLanguagePanel::Confirm(Language language) {
    // Stored first, because both the save and ChangeText below work from this setting.
    Common_Valuable::ply_op_set().ply_set_Language = language;
    // Saved at once: a confirmed language survives the game being stopped before the next save.
    Save_Load::SavePrefs();
    ChangeText();
}

void ChangeLanguagePanel::ChangeText() {
    // The language in use is updated before the controls are told to refresh, or they would look
    // up their texts in the old one.
    Common_Valuable::choose_Lan = Common_Valuable::ply_op_set().ply_set_Language;
    Common_Resources::CharactersNameAsset(nullptr);
    // Every loaded control, open or closed: the canvas is no child of the camera.
    LocalizationChange::SendToAllLoaded();
}

void ChangeLanguagePanel::FinishButton_OnClick() {
    // The settings panel was remembered when this one opened: the manager makes it current again.
    UGUI_Panel_UI_Control* settings = ActiveSceneManager::settingPanel();
    // Clearing the current panel may already bring the settings back, so the next step sets them
    // only if they are not current.
    ActiveSceneManager::SetCurrentUI(nullptr);
    if (settings) {
        if (ActiveSceneManager::currentUI() != settings) ActiveSceneManager::SetCurrentUI(settings);
        settings->Open();
    }
    // Runs even when there is no settings panel, so the button still closes this one.
    Close();
}
