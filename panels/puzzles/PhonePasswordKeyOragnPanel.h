#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class PhonePasswordKeyOragnPanel;

// One digit key of the phone's lock screen; the panel numbers and binds it.
class PhonePasswordKeyOrgan_KeyObject : public engine::Behaviour {
public:
    engine::Ref<PhonePasswordKeyOragnPanel> PPKOP;
    engine::Ref<engine::Button> NumberButton;
    int number = 0;

    void setNumber(int value) { number = value; }
    engine::Ref<PhonePasswordKeyOragnPanel>& panelRef() { return PPKOP; }
    void reflect(engine::Reflector& r) override;
};

// One display cell of the lock screen: shows one typed digit.
class PhonePasswordInputKeyTextObject : public engine::Behaviour {
public:
    engine::Ref<engine::Text> input_text;
    void reflect(engine::Reflector& r) override;
};

// A phone's lock screen: the code (the panel's key) is checked as soon as as many digits are typed,
// with three tries per opening. It reports every try to its hotspot without ever solving it.
class PhonePasswordKeyOragnPanel : public OrganPanel {
public:
    static constexpr const char* kRight = "45";
    static constexpr const char* kWrong = "44";
    static constexpr const char* kOutOfTries = "68";
    static constexpr const char* kExit = "104;115";
    static constexpr const char* kExitOnceSolved = "80";

    std::string password = "noAns";
    std::vector<engine::Ref<PhonePasswordKeyOrgan_KeyObject>> Number_Button;
    engine::Ref<engine::Button> Clean_Button, Exit_Button;
    // The unlocked phone, shown on the right code.
    engine::Ref<engine::GameObject> mobileBackground_v2;
    std::vector<engine::Ref<PhonePasswordInputKeyTextObject>> phoneKeyTextObjects;
    std::string password_string_builder;
    int chance = 3;
    int input_count = 0;
    // Input is locked after the right code.
    bool clean = false;
    // The right code was entered at least once.
    bool isFinished = false;

    void NumberButton_OnClick(int num);
    void set_password(std::string_view value) { password = value; }
    void Show() override;
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void SetUp();
    void Check();
    void CleanButton_OnClick();
    void ExitButton_OnClick();

    bool authoringChecked_ = false;
};

ENGINE_REGISTER_COMPONENT(PhonePasswordKeyOrgan_KeyObject);
ENGINE_REGISTER_COMPONENT(PhonePasswordInputKeyTextObject);
ENGINE_REGISTER_COMPONENT(PhonePasswordKeyOragnPanel);
