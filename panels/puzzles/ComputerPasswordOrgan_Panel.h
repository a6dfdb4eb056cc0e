#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

class EmailOrganPanel;

// The password a development aid sets on both computers; nothing in the game uses it.
inline constexpr std::string_view kComputerTestKey = "0000";

// A computer asking for a password (the panel's key), leading straight to its mail program.
class ComputerPasswordOrgan_Panel : public OrganPanel {
public:
    engine::Ref<engine::InputField> password_InputField;
    engine::Ref<engine::Button> PasswordEnter_Button, Exit_Button;
    engine::Ref<EmailOrganPanel> EmailPanel;

    void Show() override;
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;
    // A development aid nothing calls.
    void test() { setOrganKey(kComputerTestKey); }

protected:
    void Init() override;

private:
    void PasswordEnterButton_OnClick();
    void ExitButton_OnClick() { Close(); }
};

// A computer of three screens in turn: a start screen, the password screen and a desktop with a mail
// icon and a game icon. It remembers the screen reached while the scene lives.
class ComputerPasswordOrgan_Panel_V2 : public OrganPanel {
public:
    engine::Ref<engine::InputField> password_InputField;
    // 0 the start screen, 1 the password screen, 2 the desktop.
    int stage = 0;
    engine::Ref<UGUI_Panel_UI_Control> Screen01, Screen02, Screen03;
    engine::Ref<engine::Button> Screen01_Button, PasswordEnter_Button, Screen03_EmailButton,
        Screen03_GameIcon;
    std::string gameIconChatPartTrigger;
    engine::Ref<UGUI_Panel_UI_Control> WrongPassword_MessageBox;
    engine::Ref<engine::Button> WrongPasswordMessageBox_Button;
    engine::Ref<engine::Button> Exit_Button;
    engine::Ref<EmailOrganPanel> EmailPanel;

    // Fired when the start screen is passed.
    static constexpr const char* kStartTriggers = "62;87";

    void Show() override;
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;
    // A development aid nothing calls.
    void test() { setOrganKey(kComputerTestKey); }

protected:
    void Init() override;

private:
    void Screen01Button_OnClick();
    void PasswordEnterButton_OnClick();
    void Screen03_EmailButton_OnClick();
    void Screen03_GameButton_OnClick();
    void WrongPasswordMessageBoxButton_OnClick();
    void ExitButton_OnClick() { Close(); }
};

ENGINE_REGISTER_COMPONENT(ComputerPasswordOrgan_Panel);
ENGINE_REGISTER_COMPONENT(ComputerPasswordOrgan_Panel_V2);
