#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class ScrollRect;
}  // namespace engine

// A conversation on a phone as chat bubbles: all at once, or one message per tap of the screen. A
// message with an interval trigger holds the conversation: the next tap fires that trigger instead of
// showing a message. Bubbles and progress last as long as the scene; nothing is saved.
class GeneralMessengingPanel : public OrganPanel {
public:
    static constexpr float kScrollDelay = 0.1f;

    engine::Ref<engine::GameObject> greenBubble, whiteBubble;
    engine::Ref<engine::GameObject> contentObject;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::Button> screenTouch;
    bool showAllOnStart = false;
    std::vector<std::string> messageTextID;
    std::vector<bool> myText;
    std::vector<std::string> intervalTriggerID;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::GameObject> newButtonObject;
    int popIndex = 0;
    bool isTrigger = false;

    void ScreenButtonOnClick();
    void ExitButtonOnClick();
    void Show() override;
    void ToBottom();

    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;
    void bindMethods(engine::MethodBinder& m) override;

protected:
    void Init() override;

private:
    // The bubble of message `index`; false (logged) when its side is not set.
    bool PopBubble(std::size_t index);
    std::string TriggerOf(std::size_t index) const;
};

// A phone screen that shows what is set on it and closes on its exit button.
class PhoneMessagePanel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> ExitButton;

    void exitbutton_onclick() { Close(); }
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(GeneralMessengingPanel);
ENGINE_REGISTER_COMPONENT(PhoneMessagePanel);
