// The title's account transfer and outside-account login: the ways in and their wrappers.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Methods.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/runner/ConnectionManager.h"
#include "title/AccountSwitch.h"
#include "title/OutsideLoginPanels.h"
#include "title/Title_Manager.h"

// Opens the panels through which a device takes over, switches or picks an account, and sends the
// server requests behind them. WireAccountControls binds the transfer button and, on a device
// without a player id, the other ways in; ShowAccountMovedChoices reaches that same wiring when a
// login is refused. accountMoved_ carries the refusal on to ForgetMovedAccount, which has to run
// before a login as a new player. A click handler whose panel is absent from the scene only logs
// that and leaves the current panel alone. The wrappers at the end each hand a list of steps and
// the caller's callback to SendBatch.
void Title_Manager::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    m("ResetPlayeridPanelButton_OnClick", &Title_Manager::ResetPlayeridPanelButton_OnClick);
}

void Title_Manager::WireAccountControls() {
    // The listener holds a Ref, not a bare this, and tests it on each click, so a click that comes
    // after the title is gone does nothing.
    engine::Ref<Title_Manager> self(this);
    if (TransAccountPanelButton)
        TransAccountPanelButton->onClick.AddListener([self] {
            if (self) self->TransferAccountButton_Onclick();
        });
    // A device without an account may take one over, or choose how to come in.
    if (Common_Valuable::player().player_id == -1) WireWaysIn();
}

void Title_Manager::WireWaysIn() {
    // Both WireAccountControls and ShowAccountMovedChoices can get here in one visit. AddListener
    // adds to what is there, so without this flag a second pass would make one click run its
    // handler twice.
    if (waysInWired_) return;
    waysInWired_ = true;
    engine::Ref<Title_Manager> self(this);
    // Turns a handler's member pointer into a listener. The inner lambda copies self and method
    // because it runs long after this function has returned.
    auto call = [self](void (Title_Manager::*method)()) {
        return [self, method] {
            if (self) ((*self).*method)();
        };
    };
    // Either button may be missing from the scene, and the other is still wired. The flag is
    // already set by now, so a button assigned later in the visit is not picked up by another
    // call.
    if (EarlyTransferAccountButton) {
        EarlyTransferAccountButton->gameObject()->SetActive(true);
        EarlyTransferAccountButton->onClick.AddListener(
            call(&Title_Manager::EarlyTransferAccountButton_OnClick));
    }
    if (ChooseLoginPanelButton) {
        ChooseLoginPanelButton->gameObject()->SetActive(true);
        ChooseLoginPanelButton->onClick.AddListener(call(&Title_Manager::ChooseLoginPanelButton_OnClick));
    }
}

void Title_Manager::ShowAccountMovedChoices() {
    accountMoved_ = true;
    // A device that still had a player id at wiring time skipped these buttons, so they are shown
    // now, before the panel opens.
    WireWaysIn();
    ChooseLoginPanelButton_OnClick();
}

void Title_Manager::ForgetMovedAccount() {
    // Without a refused login this does nothing, so an ordinary login keeps its saved game.
    // Clearing the flag before the switch also means a second call cannot wipe the account made
    // after the first.
    if (!accountMoved_) return;
    accountMoved_ = false;
    AccountSwitch::MoveDeviceTo(-1);
}

// ---- ways in

void Title_Manager::TransferAccountButton_Onclick() {
    if (!TransferAccountTypePanel) return NotPartOfTheGameYet("the transfer choice");
    SetCurrentUI(TransferAccountTypePanel.get());
    TransferAccountTypePanel->Open();
}

void Title_Manager::EarlyTransferAccountButton_OnClick() {
    if (!InputTransferPanel) return NotPartOfTheGameYet("the transfer input");
    SetCurrentUI(InputTransferPanel.get());
    InputTransferPanel->Open();
}

void Title_Manager::ResetPlayeridPanelButton_OnClick() {
    // The switch is asked of the main menu panel, so that one is needed as well as the target.
    // SetCurrentUI is not called here, unlike in the other handlers.
    if (!ResetPlayeridPanel || !MainTitle_Panel) return NotPartOfTheGameYet("the player-id switch");
    MainTitle_Panel->SwitchUI(ResetPlayeridPanel.get());
}

void Title_Manager::ChooseLoginPanelButton_OnClick() {
    // The leading :: picks the panel's class, as the member of the same name hides it in here. The
    // cast gives null both for an empty slot and for a panel of another type, so either case ends
    // in the log line.
    auto* choose = dynamic_cast<::ChooseLoginPanel*>(ChooseLoginPanel.get());
    if (!choose) return NotPartOfTheGameYet("the choose-login panel");
    // Shown before the panel opens, so its parts are switched on with the others.
    if (choose->FacebookLoginButton) choose->FacebookLoginButton->gameObject()->SetActive(true);
    SetCurrentUI(choose);
    choose->Open();
}

// ---- wrappers

void Title_Manager::Connect_Login(CallBack CallBack) {
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_Login_NewVersion(GetPlayerDeviceModel())};
        },
        CallBack);
}

void Title_Manager::Connect_GetBoundPlayerInformation(CallBack action, int player_id) {
    SendBatch(
        [player_id](ConnectionManager& cm) {
            // The order matters: the claim comes first because the row is not given out for an id
            // alone. Both steps take the same player_id.
            return StepList{cm._ConnectServer_ClaimOutsideAccount(player_id),
                            cm._ConnectServer_Get_PlayerInformation(player_id)};
        },
        action);
}

void Title_Manager::Connection_GenTransfercode(CallBack Callback) {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GenTransferCode()}; }, Callback);
}

void Title_Manager::Connection_TransferAccount(int inputip, std::string inputcode, CallBack Callback) {
    SendBatch(
        [inputip, inputcode](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_TransferAccount(inputip, inputcode)};
        },
        Callback);
}

void Title_Manager::Connection_GetPlayerThirdPartyLoginRecord(int logintype, std::string loginid,
                                                              CallBack CallBack) {
    SendBatch(
        [logintype, loginid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerThirdPartyRecord(logintype, loginid)};
        },
        CallBack);
}

void Title_Manager::Connection_InsertPlayerThirdPartyLoginRecord(int logintype, std::string loginid,
                                                                 CallBack CallBack) {
    SendBatch(
        [logintype, loginid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_InsertPlayerThirdPartyRecord(logintype, loginid)};
        },
        CallBack);
}

void Title_Manager::Connection_UpdatePlayerThirdPartyLoginRecord(int logintype, std::string loginid,
                                                                 CallBack CallBack) {
    SendBatch(
        [logintype, loginid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UpdatePlayerThirdPartyRecord(logintype, loginid)};
        },
        CallBack);
}
