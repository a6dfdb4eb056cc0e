/*
 * Moves a player's account between devices through four title panels: a choice, one that issues a
 * code, and two that accept a typed id and code. Both accepting panels run one chain: check the
 * texts, have the server accept the transfer, read that id's player information, move the device
 * to the id, then log in again. The id waits in a field of the panel between these replies and
 * returns to -1 once the move is made. Title_Manager is looked up anew at each step and may be
 * absent.
 */
#include "title/TransferAccountPanels.h"
#include "foundation/ButtonBinding.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/AccountSwitch.h"
#include "title/SplashPlay.h"
#include "title/Title_Manager.h"

namespace {

// Registers `next` as the title's current panel and switches from `from` to it.
void SwitchTo(UGUI_Panel_UI_Control& from, UGUI_Panel_UI_Control* next) {
    // With no title or no target nothing is changed, so the player stays on the panel in view. The
    // title's record and the visible panel are changed together here; calling only one of the two
    // would let them disagree.
    Title_Manager* title = Title_Manager::Share();
    if (!title || !next) {
        engine::Log::warning("transfer: the title has no panel to switch to");
        return;
    }
    title->SetCurrentUI(next);
    from.SwitchUI(next);
}

void Clear(engine::InputField* field) {
    if (field) field->setText("");
}

std::string TextOf(const engine::InputField* field) { return field ? field->text() : std::string(); }

}  // namespace

// ---- TransferAccountTypePanel

void TransferAccountTypePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("GenTransferCodePanelButton", GenTransferCodePanelButton);
    r("TransferCodeInputPanelButton", TransferCodeInputPanelButton);
    r("ExitButton", ExitButton);
}

void TransferAccountTypePanel::Init() {
    BindClick(GenTransferCodePanelButton, this,
              &TransferAccountTypePanel::GenTransferCodePanelButton_OnClick);
    BindClick(TransferCodeInputPanelButton, this,
              &TransferAccountTypePanel::TransferCodeInputPanelButton_OnClick);
    BindClick(ExitButton, this, &TransferAccountTypePanel::FinishButton_OnClick);
}

void TransferAccountTypePanel::GenTransferCodePanelButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) SwitchTo(*this, title->GenTransferCodePanel.get());
}

void TransferAccountTypePanel::TransferCodeInputPanelButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) SwitchTo(*this, title->InputTransferPanel.get());
}

void TransferAccountTypePanel::FinishButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) SwitchTo(*this, title->MainTitle_Panel.get());
}

// ---- GenTransferCodePanel

void GenTransferCodePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("GenCodeButton", GenCodeButton);
    r("ExitButton", ExitButton);
    r("playidtext", playidtext);
    r("Transfercodetext", Transfercodetext);
}

void GenTransferCodePanel::Init() {
    BindClick(GenCodeButton, this, &GenTransferCodePanel::GenCodeButton_OnClick);
    BindClick(ExitButton, this, &GenTransferCodePanel::FinishButton_OnClick);
}

void GenTransferCodePanel::Show() {
    // Both texts are filled on each showing, so an id changed by an account move or a code issued
    // earlier in this run appears without a new request.
    if (playidtext) playidtext->text = std::to_string(Common_Valuable::player().player_id);
    if (Transfercodetext) Transfercodetext->text = Common_Valuable::transfercode;
}

void GenTransferCodePanel::GenCodeButton_OnClick() {
    if (!Common_Valuable::transfercode.empty()) return;
    if (Title_Manager* title = Title_Manager::Share())
        title->Connection_GenTransfercode(MemberCompletion(this, &GenTransferCodePanel::GenCodeCallBack));
}

void GenTransferCodePanel::GenCodeCallBack(bool success) {
    // The completion brings only success or failure; the code itself is read from Common_Valuable,
    // where it also serves later showings. On failure the text stays as it was and the button can
    // ask again.
    if (success && Transfercodetext) Transfercodetext->text = Common_Valuable::transfercode;
}

void GenTransferCodePanel::FinishButton_OnClick() {
    if (Title_Manager* title = Title_Manager::Share()) SwitchTo(*this, title->TransferAccountTypePanel.get());
}

// ---- InputTransferPanel

void InputTransferPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Inputip", Inputip);
    r("Inputcode", Inputcode);
    r("TransferButton", TransferButton);
    r("ExitButton", ExitButton);
}

void InputTransferPanel::Init() {
    BindClick(TransferButton, this, &InputTransferPanel::TransferButton_OnClick);
    BindClick(ExitButton, this, &InputTransferPanel::FinishButton_OnClick);
}

void InputTransferPanel::Show() {
    // Drops what an earlier attempt left, in the members as well as in the fields, so each opening
    // starts with no id pending.
    inputid = -1;
    inputcode.clear();
    Clear(Inputip.get());
    Clear(Inputcode.get());
}

void InputTransferPanel::TransferButton_OnClick() {
    const std::string id = TextOf(Inputip.get());
    const std::string code = TextOf(Inputcode.get());
    // This check must come before std::stoi, which throws on text without a number or with one too
    // large for int. A rejected entry clears the code but keeps the id for another try; a refusal
    // by the server clears both, in TransferCallBack.
    if (!AccountSwitch::IsPlayerId(id) || !AccountSwitch::IsTransferCode(code)) {
        Clear(Inputcode.get());
        return;
    }
    Title_Manager* title = Title_Manager::Share();
    if (!title) return;
    // Kept in members because later replies need it. Typing 1234 stores 1234 here, the message's
    // OK asks for the player information of 1234, and ResetPlayerid_CallBack moves the device to
    // 1234 and puts back -1.
    inputid = std::stoi(id);
    inputcode = code;
    title->Connection_TransferAccount(inputid, inputcode,
                                      MemberCompletion(this, &InputTransferPanel::TransferCallBack));
}

void InputTransferPanel::TransferCallBack(bool success) {
    if (!success) {
        Clear(Inputip.get());
        Clear(Inputcode.get());
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("transfer: no message box for the accepted transfer");
        return;
    }
    // An accepted transfer has not moved the device yet: that waits for the player to press OK and
    // for the player information to arrive. The panel may be gone by then, so the lambda holds a
    // Ref and looks the title up again.
    engine::Ref<InputTransferPanel> self(this);
    box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey("TransferAccount_SuccessMessage"), [self] {
        Title_Manager* title = Title_Manager::Share();
        if (self && title)
            title->Connect_GetPlayerInformation(
                MemberCompletion(self.get(), &InputTransferPanel::ResetPlayerid_CallBack), self->inputid);
    });
}

void InputTransferPanel::ResetPlayerid_CallBack(bool success) {
    // If the information could not be read, the device keeps its present account and inputid stays
    // set.
    if (!success) return;
    // The move has to come before Connect_Login below, so that the login is made for the new
    // account, and before inputid is reset, since it takes the id from there.
    AccountSwitch::MoveDeviceTo(inputid);
    inputid = -1;
    Title_Manager* title = Title_Manager::Share();
    // The splash's closed eye is hidden if it is showing, before the new login starts the splash
    // transition again.
    if (title && title->splashPlayBackground)
        if (engine::GameObject* eye = title->splashPlayBackground->mainClosedEye.get();
            eye && eye->activeSelf())
            eye->SetActive(false);
    Close();
    if (title) title->Connect_Login();
}

void InputTransferPanel::FinishButton_OnClick() {
    Title_Manager* title = Title_Manager::Share();
    if (!title) return Close();
    // A device whose account moved away has none to issue codes for either.
    if (Common_Valuable::player().player_id == -1 || title->AccountMoved()) {
        // Without an account on this device the transfer choice is skipped and the main title is
        // the way back. currentUI is assigned directly after the null registration, and this panel
        // simply closes instead of switching to another.
        title->SetCurrentUI(nullptr);
        title->currentUI = title->MainTitle_Panel;
        Close();
        return;
    }
    SwitchTo(*this, title->TransferAccountTypePanel.get());
}

// ---- ResetPlayerID_UI

void ResetPlayerID_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ConfimButton", ConfimButton);
    r("ExitButton", ExitButton);
    r("PlayeridInputField", PlayeridInputField);
    r("TransferCodeInputField", TransferCodeInputField);
}

void ResetPlayerID_UI::Init() {
    BindClick(ConfimButton, this, &ResetPlayerID_UI::ConfimButton_OnClick);
    BindClick(ExitButton, this, &ResetPlayerID_UI::ExitButton_OnClick);
    // Only the id field gets the number pad; the transfer code keeps the keyboard its field was
    // set up with.
    if (PlayeridInputField) PlayeridInputField->setKeyboardType(engine::InputField::KeyboardType::NumberPad);
}

void ResetPlayerID_UI::ClearFields() {
    Clear(PlayeridInputField.get());
    Clear(TransferCodeInputField.get());
}

void ResetPlayerID_UI::Show() { ClearFields(); }

void ResetPlayerID_UI::ConfimButton_OnClick() {
    const std::string typed = TextOf(PlayeridInputField.get());
    const std::string code = TextOf(TransferCodeInputField.get());
    Title_Manager* title = Title_Manager::Share();
    // A missing title is handled like a bad entry: the id is reset and both fields are emptied,
    // where the input panel would keep the typed id. As there, std::stoi relies on the check
    // having passed.
    if (!AccountSwitch::IsPlayerId(typed) || !AccountSwitch::IsTransferCode(code) || !title) {
        id = -1;
        ClearFields();
        return;
    }
    id = std::stoi(typed);
    // The player information is requested straight from the accepted reply, with no message to
    // confirm. If the transfer is refused, the typed texts stay in the fields for correction.
    engine::Ref<ResetPlayerID_UI> self(this);
    title->Connection_TransferAccount(id, code, [self](bool accepted) {
        Title_Manager* t = Title_Manager::Share();
        if (accepted && self && t)
            t->Connect_GetPlayerInformation(
                MemberCompletion(self.get(), &ResetPlayerID_UI::ResetPlayerid_CallBack), self->id);
    });
}

void ResetPlayerID_UI::ResetPlayerid_CallBack(bool success) {
    if (!success) return;
    // Same order as in the input panel: move the device, reset the id, close, then log in as the
    // new account.
    AccountSwitch::MoveDeviceTo(id);
    id = -1;
    Close();
    if (Title_Manager* title = Title_Manager::Share()) title->Connect_Login();
}

void ResetPlayerID_UI::ExitButton_OnClick() {
    // Calls SwitchUI directly and not SwitchTo, so the title's current panel is not changed, in
    // line with this panel not being registered there.
    if (Title_Manager* title = Title_Manager::Share()) SwitchUI(title->MainTitle_Panel.get());
}
