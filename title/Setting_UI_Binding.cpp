// The settings panel's binding of the outside account to the player of this device.
#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/Customize_FacebookManager.h"
#include "title/OutsideLoginPanels.h"
#include "title/Setting_UI.h"
#include "title/Title_Manager.h"

namespace {

// Passed by both the lookup and the insert, which must agree on it for a new binding to be found
// again.
constexpr int kOutsideLoginType = 1;

void ShowOk(std::string_view key) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
}

}  // namespace

void Setting_UI::FacebookBindButton_OnClick() {
    Customize_FacebookManager* manager = Customize_FacebookManager::Share();
    if (!manager) {
        engine::Log::warning("settings: the scene holds no outside-login manager");
        return;
    }
    engine::Ref<Setting_UI> self(this);
    // The login answers later, so the listener checks that the panel is still there before passing
    // the result on.
    manager->FBLogin(
        [self](const engine::SocialLoginResult& result) {
            if (self) self->AuthCallback(result);
        },
        0);
}

// Ends quietly when the result holds no user. fbid is stored before the request because the later
// callbacks receive only a success flag and read the account from this field.
void Setting_UI::AuthCallback(const engine::SocialLoginResult& result) {
    auto user = Customize_FacebookManager::LoggedInUser(result);
    Title_Manager* title = Title_Manager::Share();
    if (!user || !title) return;
    fbid = *user;
    title->Connection_GetPlayerThirdPartyLoginRecord(
        kOutsideLoginType, fbid, engine::WhileLives(*this, &Setting_UI::FBLoginGetRecord_CallBack));
}

// The answer itself arrives in Common_Valuable::temp_id. If this player is 120, "-1" leads to an
// insert for 120, a record naming 120 brings only a notice, and one naming 345 opens the switch
// panel to choose between the two.
void Setting_UI::FBLoginGetRecord_CallBack(bool success) {
    Title_Manager* title = Title_Manager::Share();
    if (!success || !title) return;
    const std::string& record = Common_Valuable::temp_id;
    if (record == "-1") {
        title->Connection_InsertPlayerThirdPartyLoginRecord(
            kOutsideLoginType, fbid, engine::WhileLives(*this, &Setting_UI::FBLoginInsertRecord_CallBack));
        return;
    }
    if (BoundPlayerOf(record) == Common_Valuable::player().player_id) {
        ShowOk("FacebookFixedGameAccountSameAsCurrentAccount");
        return;
    }
    auto* switchPanel = dynamic_cast<SwitchLoginPanel*>(title->SwitchLoginPanel.get());
    if (!switchPanel) {
        engine::Log::warning("settings: the title has no account-switch panel");
        return;
    }
    // The id is handed over before Open, so the panel already has it when it appears.
    switchPanel->ThirdParty_Setup(fbid);
    // The settings give way as finish leaves them; the switch panel takes the back key.
    FinishButton_OnClick();
    // This must follow the finish, whose HandOnSlot puts the main title panel in the slot and
    // would replace the switch panel.
    title->SetCurrentUI(switchPanel);
    switchPanel->Open();
}

void Setting_UI::FBLoginInsertRecord_CallBack(bool success) {
    if (success) ShowOk("CurrentAccountFixedFacebookAccount");
}
