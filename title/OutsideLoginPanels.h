#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/services/SocialLogin.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The three ways in for a device: as a guest, by transfer code, or with the outside account (a
// new player bound to it, or the player it is bound to already).
class ChooseLoginPanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> GuestLoginButton, TransferAccountButton, FacebookLoginButton;
    std::string fbid;
    int targertid = -1;

    void GuestLoginButton_OnClick();
    void TransferCodeInputPanelButton_OnClick();
    void FacebookLoginButton_OnClick();
    void AuthCallback(const engine::SocialLoginResult& result);
    void FBLoginGetRecord_CallBack(bool success);
    void Login_Callback(bool success);
    void FacebookInsertRecord_CallBack(bool success);
    void ResetPlayerid_CallBack(bool success);
    // The back key: closes the panel and hands the slot back to the main menu, so the next back
    // key offers to leave the game.
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// Chooses which game account an outside account bound elsewhere keeps: this one (the binding moves
// here) or the bound one (this device moves there).
class SwitchLoginPanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> CurrentButton, TargetButton, ConfirmButtom, ExitButton;
    engine::Ref<engine::Text> Currentplyid, TargetID, TargetACConnectDate;
    bool current = false;
    bool target = false;
    int target_id = -1;
    std::string thirdpa_id;

    void Show() override;
    void ThirdParty_Setup(std::string id) { thirdpa_id = std::move(id); }
    void CurrentButton_OnClick();
    void TargetButton_OnClick();
    void ConfirmButtom_OnClick();
    void ThirdPartyConnectionUpdate_CallBack(bool success);
    void ResetPlayerid_CallBack(bool success);
    void FinishButton_OnClick() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The player a binding record names; -1 for "-1" or a record that does not read.
int BoundPlayerOf(std::string_view record);

ENGINE_REGISTER_COMPONENT(ChooseLoginPanel);
ENGINE_REGISTER_COMPONENT(SwitchLoginPanel);
