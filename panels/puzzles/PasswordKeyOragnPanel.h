#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PasswordKeyOragnPanel;

// One digit key of the door keypad; the panel numbers and binds it.
class PasswordKeybound_KeyObject : public engine::Behaviour {
public:
    engine::Ref<PasswordKeyOragnPanel> PKOP;
    engine::Ref<engine::Button> NumberButton;
    int number = 0;

    void setNumber(int value) { number = value; }
    engine::Ref<PasswordKeyOragnPanel>& panelRef() { return PKOP; }
    void reflect(engine::Reflector& r) override;
};

// A keypad with an enter key. The code is the panel's key; the digits typed so far survive a
// reopening until the clean key, the exit or a check clears them, and may grow past the code.
class PasswordKeyOragnPanel : public OrganPanel {
public:
    // The expected code; the key replaces it on every opening.
    std::string password = "noAns";
    // Key i types digit i.
    std::vector<engine::Ref<PasswordKeybound_KeyObject>> Number_Button;
    engine::Ref<engine::Button> Clean_Button, Enter_Button, Exit_Button;
    // Shows every digit typed so far.
    engine::Ref<engine::Text> Inputed_password;
    std::string password_string_builder;

    void NumberButton_OnClick(int num);
    void set_password(std::string_view value) { password = value; }
    void Show() override;
    void OnApplicationFocus(bool hasFocus) override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // The right code's follow-up: close, clear, report; once per right code.
    void Pass();
    void SetUp();
    void CleanButton_OnClick();
    void EnterButton_OnClick();
    void ExitButton_OnClick();

    bool passPending_ = false;
};

ENGINE_REGISTER_COMPONENT(PasswordKeybound_KeyObject);
ENGINE_REGISTER_COMPONENT(PasswordKeyOragnPanel);
