#pragma once

#include <memory>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

// An incoming call: it rings (vibration and the looping ring) on every opening. Declining hangs up and
// fires the decline trigger; answering stops the sounds, plays the call's voice and hangs up a second
// after it ends, then fires the after-call trigger. A call without a voice stays on the line, with
// dead buttons, until the story closes it. An answered call is saved as over, its after-call trigger
// still to run, so a restored game never rings it again.
class PhoneCallingOrganPanel : public OrganPanel {
public:
    static constexpr int kVibrationEffect = 4;
    static constexpr int kRingSound = 43;
    static constexpr float kHangUpAfterVoice = 1;

    std::shared_ptr<engine::Sprite> AndroidBackGround, IOSBackGround;
    engine::Ref<engine::Image> Calling_BackGround;
    engine::Ref<engine::Button> AndroidAnswerButton, AndroidDeclineButton;
    // Authored only; the call screen is the Android one.
    engine::Ref<engine::Button> AppleAnswerButton, AppleDeclineButton;
    engine::Ref<engine::Text> CallingInfo, CallerNameAndroid, CallerNameApple;
    std::string incomingKey, voiceMessageKey;
    int VoiceNumber = -1;
    std::string DeclineTrigger_String, AfterTrigger_String;

    void Show() override;
    void ActionAfterAnswered();
    void reflect(engine::Reflector& r) override;
    void bindMethods(engine::MethodBinder& m) override;

    // Public for the autoplay driver and tests, which tap the buttons; these are their actions.
    void AnswerButton_OnClick();
    void DeclineButton_OnClick();

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(PhoneCallingOrganPanel);
