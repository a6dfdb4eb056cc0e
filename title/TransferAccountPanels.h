#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

// The transfer choice: issue a code on this device, or type another device's id and code.
class TransferAccountTypePanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> GenTransferCodePanelButton, TransferCodeInputPanelButton, ExitButton;

    void GenTransferCodePanelButton_OnClick();
    void TransferCodeInputPanelButton_OnClick();
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The old device's side: its player id and, once asked for, the one code of this run.
class GenTransferCodePanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> GenCodeButton, ExitButton;
    engine::Ref<engine::Text> playidtext, Transfercodetext;

    void Show() override;
    // Asks for a code only while this run has none.
    void GenCodeButton_OnClick();
    void GenCodeCallBack(bool success);
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The new device's side: the account's id and code, checked by the server, then the switch.
class InputTransferPanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::InputField> Inputip, Inputcode;
    engine::Ref<engine::Button> TransferButton, ExitButton;
    int inputid = -1;
    std::string inputcode;

    void Show() override;
    void TransferButton_OnClick();
    void TransferCallBack(bool success);
    void ResetPlayerid_CallBack(bool success);
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The player-id switch: the same check as the input panel, without its message, not registered as
// the title's current panel.
class ResetPlayerID_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> ConfimButton, ExitButton;
    engine::Ref<engine::InputField> PlayeridInputField, TransferCodeInputField;
    int id = -1;

    void Show() override;
    void ConfimButton_OnClick();
    void ResetPlayerid_CallBack(bool success);
    void ExitButton_OnClick();
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void ClearFields();
};

ENGINE_REGISTER_COMPONENT(TransferAccountTypePanel);
ENGINE_REGISTER_COMPONENT(GenTransferCodePanel);
ENGINE_REGISTER_COMPONENT(InputTransferPanel);
ENGINE_REGISTER_COMPONENT(ResetPlayerID_UI);
