/*
 * Lets the player choose which account the device plays with. ChooseLoginPanel logs in as a guest,
 * goes on to the transfer code or logs in outside; after an outside log-in each server answer
 * starts the next request, with `fbid` and `targertid` carrying values between the steps.
 * SwitchLoginPanel decides between two accounts: its confirm button either updates the outside
 * record or moves the device. Both panels read the record from Common_Valuable::temp_id, where
 * "-1" stands for no bound player, and both finish a move with AccountSwitch::MoveDeviceTo and
 * then a new log-in.
 */
#include "title/OutsideLoginPanels.h"
#include "foundation/ButtonBinding.h"

#include <cstdlib>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/AccountSwitch.h"
#include "title/Customize_FacebookManager.h"
#include "title/Title_Manager.h"

namespace {

// Reading, inserting and updating the outside record all send this one type, so the three requests
// speak of the same kind of login.
constexpr int kOutsideLoginType = 1;

// Works for a panel type that has an AuthCallback member taking the log-in result.
template <class Panel>
Customize_FacebookManager::LoginCallback LoginCompletion(Panel* panel) {
    return engine::WhileLives(*panel, &Panel::AuthCallback);
}

void ShowBox(MessageBoxType type, std::string_view key, MessageBox::Action onOk = {}) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(type, Common_Valuable::GetTextByKey(key), std::move(onOk));
    else
        engine::Log::warning("outside login: no message box for '" + std::string(key) + "'");
}

}  // namespace

// "42;1000" gives 42. A record with fewer than two fields, such as "-1", gives -1, and so does a
// first field that does not read as a number.
int BoundPlayerOf(std::string_view record) {
    const auto fields = textfields::Split(record, ';');
    if (fields.size() < 2) return -1;
    return textfields::ReadInt(fields[0]).value_or(-1);
}

// ---- ChooseLoginPanel

void ChooseLoginPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("GuestLoginButton", GuestLoginButton);
    r("TransferAccountButton", TransferAccountButton);
    r("FacebookLoginButton", FacebookLoginButton);
}

void ChooseLoginPanel::Init() {
    BindClick(GuestLoginButton, this, &ChooseLoginPanel::GuestLoginButton_OnClick);
    BindClick(TransferAccountButton, this, &ChooseLoginPanel::TransferCodeInputPanelButton_OnClick);
    BindClick(FacebookLoginButton, this, &ChooseLoginPanel::FacebookLoginButton_OnClick);
    // The outside log-in button is bound and then hidden, which leaves the guest and transfer
    // buttons on offer unless other code shows it.
    if (FacebookLoginButton) FacebookLoginButton->gameObject()->SetActive(false);
}

void ChooseLoginPanel::GuestLoginButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) {
        // Forgotten before the log-in starts, so that the log-in does not go out with a moved
        // account still remembered.
        title->ForgetMovedAccount();
        title->Connect_Login();
    }
    Close();
}

void ChooseLoginPanel::TransferCodeInputPanelButton_OnClick() {
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    // Taken before SetCurrentUI changes the slot; afterwards the transfer panel would be recorded
    // as its own way back.
    title->previousUI_Panel = title->currentUI;
    title->SetCurrentUI(title->InputTransferPanel.get());
    SwitchUI(title->InputTransferPanel.get());
}

void ChooseLoginPanel::FacebookLoginButton_OnClick() {
    if (Customize_FacebookManager* manager = Customize_FacebookManager::Share())
        manager->FBLogin(LoginCompletion(this), 0);
    else
        engine::Log::warning("outside login: the scene holds no login manager");
}

void ChooseLoginPanel::AuthCallback(const engine::SocialLoginResult& result) {
    // Called before the title is checked, so an error or a cancel gets its box even with no title.
    auto user = Customize_FacebookManager::LoggedInUser(result);
    Title_Manager* title = Title_Manager::Share();
    if (!user || !title) return;
    fbid = *user;
    title->Connection_GetPlayerThirdPartyLoginRecord(
        kOutsideLoginType, fbid, MemberCompletion(this, &ChooseLoginPanel::FBLoginGetRecord_CallBack));
}

void ChooseLoginPanel::FBLoginGetRecord_CallBack(bool success) {
    Title_Manager* title = Title_Manager::Share();
    if (!success || !title) return;
    // Success only tells that the request went through; whether a player is bound is read from
    // temp_id. With none bound, the chain is log in, insert the record for `fbid`, log in again,
    // and it goes on after this panel has closed.
    if (Common_Valuable::temp_id == "-1") {
        // A new player for the outside account; a moved account is not this device's to bind.
        title->ForgetMovedAccount();
        title->Connect_Login(MemberCompletion(this, &ChooseLoginPanel::Login_Callback));
        Close();
        return;
    }
    targertid = BoundPlayerOf(Common_Valuable::temp_id);
    title->Connect_GetBoundPlayerInformation(
        MemberCompletion(this, &ChooseLoginPanel::ResetPlayerid_CallBack), targertid);
}

void ChooseLoginPanel::Login_Callback(bool success) {
    Title_Manager* title = Title_Manager::Share();
    if (success && title)
        title->Connection_InsertPlayerThirdPartyLoginRecord(
            kOutsideLoginType, fbid,
            MemberCompletion(this, &ChooseLoginPanel::FacebookInsertRecord_CallBack));
}

void ChooseLoginPanel::FacebookInsertRecord_CallBack(bool success) {
    Title_Manager* title = Title_Manager::Share();
    if (success && title) title->Connect_Login();
}

void ChooseLoginPanel::ResetPlayerid_CallBack(bool success) {
    if (!success) return;
    // The device is moved first, so that the log-in below is made for the bound player.
    // `targertid` was set before the request and is cleared only once it has been used.
    AccountSwitch::MoveDeviceTo(targertid);
    Close();
    if (Title_Manager* title = Title_Manager::Share()) title->Connect_Login();
    targertid = -1;
}

void ChooseLoginPanel::FinishButton_OnClick() {
    Close();
    Title_Manager* title = Title_Manager::Share();
    // If another panel has become current, the slot is left to it.
    if (title && title->currentUI.get() == this) title->SetCurrentUI(title->MainTitle_Panel.get());
}

// ---- SwitchLoginPanel

void SwitchLoginPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("CurrentButton", CurrentButton);
    r("TargetButton", TargetButton);
    r("ConfirmButtom", ConfirmButtom);
    r("ExitButton", ExitButton);
    r("Currentplyid", Currentplyid);
    r("TargetID", TargetID);
    r("TargetACConnectDate", TargetACConnectDate);
}

void SwitchLoginPanel::Init() {
    BindClick(CurrentButton, this, &SwitchLoginPanel::CurrentButton_OnClick);
    BindClick(TargetButton, this, &SwitchLoginPanel::TargetButton_OnClick);
    BindClick(ConfirmButtom, this, &SwitchLoginPanel::ConfirmButtom_OnClick);
    BindClick(ExitButton, this, &SwitchLoginPanel::FinishButton_OnClick);
}

// The fields are views into the stored record, which `record` refers to without copying. For
// "42;1000" the target text shows 42, target_id becomes 42 and the date is made from 1000; without
// a bound player only the current id is refreshed.
void SwitchLoginPanel::Show() {
    if (Currentplyid) Currentplyid->text = std::to_string(Common_Valuable::player().player_id);
    const std::string& record = Common_Valuable::temp_id;
    const auto fields = textfields::Split(record, ';');
    if (record == "-1" || fields.size() < 2) return;
    target_id = BoundPlayerOf(record);
    if (TargetID) TargetID->text = std::string(fields[0]);
    // atof needs a terminated string, which a view does not promise, hence the copy; text that is
    // not a number counts as 0.
    if (TargetACConnectDate)
        TargetACConnectDate->text =
            Common_Valuable::GetDateByGetLastUpdateTimeStamp(std::atof(std::string(fields[1]).c_str()));
}

// The two choice flags exclude each other, so each button sets its own and clears the other. With
// neither set, the confirm button does nothing.
void SwitchLoginPanel::CurrentButton_OnClick() {
    current = true;
    target = false;
}

void SwitchLoginPanel::TargetButton_OnClick() {
    current = false;
    target = true;
}

// Nothing is sent until the player accepts the box. The ids are read at that moment, not when the
// box opens, and the panel is tested again because it may be gone by then. The first choice
// changes the outside record and leaves the device on its player; the second moves the device.
void SwitchLoginPanel::ConfirmButtom_OnClick() {
    engine::Ref<SwitchLoginPanel> self(this);
    if (current) {
        ShowBox(MessageBoxType::OKCancel, "ReplaceFacebookLockACwithCurrentAC", [self] {
            Title_Manager* title = Title_Manager::Share();
            if (self && title)
                title->Connection_UpdatePlayerThirdPartyLoginRecord(
                    kOutsideLoginType, self->thirdpa_id,
                    MemberCompletion(self.get(), &SwitchLoginPanel::ThirdPartyConnectionUpdate_CallBack));
        });
    } else if (target) {
        ShowBox(MessageBoxType::OKCancel, "ReplaceCurrentACWithFacebookLockAC", [self] {
            Title_Manager* title = Title_Manager::Share();
            if (self && title)
                title->Connect_GetBoundPlayerInformation(
                    MemberCompletion(self.get(), &SwitchLoginPanel::ResetPlayerid_CallBack), self->target_id);
        });
    }
}

void SwitchLoginPanel::ThirdPartyConnectionUpdate_CallBack(bool success) {
    if (!success) return;
    engine::Ref<SwitchLoginPanel> self(this);
    // Left as the exit leaves it, so the back key never finishes a closed panel.
    ShowBox(MessageBoxType::OK, "UpdateFacebooklockAC", [self] {
        if (self) self->FinishButton_OnClick();
    });
}

void SwitchLoginPanel::ResetPlayerid_CallBack(bool success) {
    if (!success) return;
    // As in the other panel, the move has to come before the log-in, and the id is cleared last.
    AccountSwitch::MoveDeviceTo(target_id);
    Close();
    if (Title_Manager* title = Title_Manager::Share()) title->Connect_Login();
    target_id = -1;
}

void SwitchLoginPanel::FinishButton_OnClick() {
    Title_Manager* title = Title_Manager::Share();
    // Without a title there is no main menu to switch to, so the panel just closes.
    if (!title) return Close();
    title->SetCurrentUI(title->MainTitle_Panel.get());
    SwitchUI(title->MainTitle_Panel.get());
}
