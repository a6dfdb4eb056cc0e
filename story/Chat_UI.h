#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/CharacterData.h"
#include "foundation/ChatData.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class ContentSizeFitter;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

class ChatSkipPress;

// The dialogue box: one line at a time with the speaker's name plate, up to three portraits, an item
// close-up and the text typed out character by character; also its auto mode and the box-side screen
// effects (vibration with a shake, the phone-call picture, the favourability emotion picture).
// The dialogue engine (Chat) hands it each line and reads its flags.
class Chat_UI : public UGUI_Panel_UI_Control {
public:
    // ---- controls set on the scene object
    std::vector<engine::Ref<engine::Button>> Chat_UI_Onclick_Button;  // click areas that advance
    engine::Ref<engine::Image> Left_Sprite, Middle_Sprite, Right_Sprite;
    engine::Ref<engine::Image> Chat_Box_BG;  // carries the fitter that grows the box with the text
    engine::Ref<engine::GameObject> Focus_Box_Object;
    engine::Ref<engine::Image> Focus_Box_Sprite;
    engine::Ref<engine::GameObject> Biggest_Focus_Box_Object;  // hidden at every line, shown by nothing
    engine::Ref<engine::Text> Chat_Text;
    engine::Ref<engine::Image> Character_name_background;
    engine::Ref<engine::Text> Character_name;
    engine::Ref<engine::Button> SkipButton, AutoButton, LogButton, VoiceButton;
    engine::Ref<engine::Image> voiceLock;
    engine::Ref<engine::Image> callingsprite;
    engine::Ref<engine::Image> emotionsimage;
    // Set on the scene object and never read.
    std::shared_ptr<engine::Sprite> Focus_Biggest_Sprite;
    std::vector<std::shared_ptr<engine::Sprite>> emotionschangesprite;

    // ---- state
    engine::Ref<engine::Button> chatButton;  // the box's own button
    engine::Ref<engine::ContentSizeFitter> fitter;
    std::shared_ptr<const ChatData> UI_CD;
    bool showing = false;         // a line is being typed
    bool showing_effect = false;  // a line's set-up or before-effect runs
    bool autoshow = false;
    bool skipshow = false;  // Skip was held when the last line completed
    bool iscalling = false;
    bool emotionshowing = false;
    bool isPlayingEmotionEffect = false;

    // ---- timings (seconds)
    static constexpr float slow_sec = 1.0f;
    static constexpr float half_sec = 0.5f;
    static constexpr float me_sec = 0.1f;
    static constexpr float fast_sec = 0.05f;
    static constexpr float Shocktimewaitsec = 0.01f;

    // ---- colours
    static constexpr engine::Color light_color{1, 1, 1, 1};
    static constexpr engine::Color black_color{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color Old_yellowlight_color{1, 0.75f, 0, 1};
    static constexpr engine::Color Old_yellowblack_color{0.5f, 0.375f, 0, 1};
    static constexpr engine::Color light_blue{0.02f, 1, 0.93f, 1};
    static constexpr engine::Color Orange{1, 0.7f, 0, 1};
    static constexpr engine::Color thinkingColor{0.88f, 0.4f, 0.4f, 1};

    // The tag brackets of the display and the brace forms the scripts write in their place.
    static constexpr std::array<char, 4> command_Char{'<', '>', '{', '}'};

    // Shows a line; called by the dialogue engine only.
    void SetChat_Message(std::shared_ptr<const ChatData> Chat_D);
    // Finishes the line being typed at the typewriter's next step.
    void set_showing();
    void set_autoshow();
    void set_skipshow() { skipshow = !skipshow; }
    void SetChatMessageSkipButtonOnOff(bool enable);
    void SetPhoneCalling_Sprite(bool calling);
    void SetFocusImageSize(float x, float y);

    // Resumable effects; the caller starts them.
    engine::Routine Handheld_Vibrate(int times, float next_effent_sec, bool chat_ui_Shock, bool isShowText);
    engine::Routine UI_Efferent_Shock(int times);
    engine::Routine PlayEmotioneffect(bool isup, std::int32_t favChar);

    bool SetChat_Effect();
    engine::Routine showtext(std::int32_t charID, std::string chattext);
    void SetCharacterSprite(std::int32_t character_id, std::int32_t character_emotion,
                            std::int32_t sprite_color, engine::Image* CharacterPositionImage);
    static engine::Color AdjustColor(std::int32_t colorCode);
    void SetChatTextColor(std::int32_t text_type, std::string_view chatText);

    // The Skip button's press state; none when the button carries none.
    ChatSkipPress* SkipHandler() const;
    bool SkipHeld() const;

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    // Each line handed over starts a new typing; a typewriter of an earlier line stops at its next step.
    unsigned typing_ = 0;

    void RefreshLayout();
    void ShowText(std::string_view text);
    // The character's record; none when the character table lacks it.
    std::optional<CharacterData> Speaker(std::int32_t charID) const;
};

ENGINE_REGISTER_COMPONENT(Chat_UI);
