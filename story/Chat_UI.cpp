/*
 * Draws one dialogue line and types its text out character by character. SetChat_Message stores
 * the line, and SetChat_Effect sets up portraits and close-up, then passes the showtext coroutine
 * to the host's camera effect or starts it directly. Typers are told apart by typing_: one that
 * finds the number changed after a wait gives up, so an old line cannot write over a new one.
 * Clearing showing or holding the skip button completes the text at once. In auto mode the typer
 * also advances the dialogue when its line is done.
 */
#include "story/Chat_UI.h"

#include <optional>
#include <utility>

#include "engine/ComponentCast.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/resources/AssetField.h"
#include "engine/services/Services.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/CharacterData.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Player_Current_GameplayState.h"
#include "story/Chat.h"
#include "story/ChatText.h"
#include "story/StoryHost.h"

namespace {

constexpr std::int32_t kFocusStory = 1;
constexpr std::int32_t kItemSound = 45;
constexpr std::int32_t kFavUp = 20, kFavDown = 21;
constexpr std::int32_t kFavUpSound = 9, kFavDownSound = 12;
constexpr int kShakeRounds = 6;

// Accepts null parts and calls SetActive only on a change. It looks at the object's own switch,
// not at whether its parents are active.
void SetShown(engine::Component* part, bool shown) {
    if (part && part->gameObject()->activeSelf() != shown) part->gameObject()->SetActive(shown);
}
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

StoryHost* Host() {
    Chat* chat = Chat::Share();
    return chat ? chat->host() : nullptr;
}

// Gives the line's place as "chapter;part;line" for log messages, such as "3;2;15", or "?" when
// there is no line.
std::string LineName(const ChatData* line) {
    if (!line) return "?";
    return std::to_string(line->chapter_id) + ";" + std::to_string(line->part_id) + ";" +
           std::to_string(line->chat_id);
}

}  // namespace

void Chat_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Chat_UI_Onclick_Button", Chat_UI_Onclick_Button);
    r("Left_Sprite", Left_Sprite);
    r("Middle_Sprite", Middle_Sprite);
    r("Right_Sprite", Right_Sprite);
    r("Chat_Box_BG", Chat_Box_BG);
    r("Focus_Box_Object", Focus_Box_Object);
    r("Focus_Box_Sprite", Focus_Box_Sprite);
    r("Biggest_Focus_Box_Object", Biggest_Focus_Box_Object);
    r("Chat_Text", Chat_Text);
    r("Character_name_background", Character_name_background);
    r("Character_name", Character_name);
    r("SkipButton", SkipButton);
    r("AutoButton", AutoButton);
    r("LogButton", LogButton);
    r("VoiceButton", VoiceButton);
    r("voiceLock", voiceLock);
    r("callingsprite", callingsprite);
    r("emotionsimage", emotionsimage);
    r("Focus_Biggest_Sprite", Focus_Biggest_Sprite);
    r("emotionschangesprite", emotionschangesprite);
}

void Chat_UI::Init() {
    if (Chat_Box_BG) fitter = Chat_Box_BG->GetComponent<engine::ContentSizeFitter>();
    chatButton = GetComponent<engine::Button>();
    // The box waits closed until the first line.
    Close();
}

ChatSkipPress* ChatSkipPress::On(engine::GameObject* button) {
    if (!button) return nullptr;
    // Asked every frame while a line plays: a kind lookup, not a dynamic_cast.
    for (const auto& component : button->components())
        if (auto* press = engine::component_cast<ChatSkipPress>(component.get())) return press;
    return nullptr;
}

ChatSkipPress* Chat_UI::SkipHandler() const {
    return SkipButton ? ChatSkipPress::On(SkipButton->gameObject()) : nullptr;
}

// A missing button or a button without a press handler counts as not held.
bool Chat_UI::SkipHeld() const {
    const ChatSkipPress* press = SkipHandler();
    return press && press->Get_DownState();
}

// A null line is ignored and the current one stays on screen.
void Chat_UI::SetChat_Message(std::shared_ptr<const ChatData> Chat_D) {
    if (!Chat_D) return;
    if (!IsOpen()) Open();
    // Raised here as well as in showtext, because the new typer may start only after the host's
    // effect; until then the old one would go on writing into the cleared box.
    ++typing_;
    // Must be set before SetChat_Effect, which reads the line without a null check.
    UI_CD = std::move(Chat_D);
    if (Chat_Text) Chat_Text->text.clear();
    SetChat_Effect();
    if (Chat* chat = Chat::Share()) chat->Log_Chat(UI_CD->part_id, UI_CD->chat_id);
    // -1 means the line gives no item.
    if (UI_CD->getitem_id != -1) {
        if (StoryHost* host = Host()) {
            host->Add_Item_To_Player_Bag(UI_CD->getitem_id);
            host->Play_Sound(kItemSound, false);
        } else {
            engine::Log::warning("Chat_UI: no gameplay host; item " + std::to_string(UI_CD->getitem_id) +
                                 " of line " + LineName(UI_CD.get()) + " not added to the bag");
        }
    }
    // The lock covers the voice button while voice mode is off.
    SetShown(voiceLock.get(), !Common_Valuable::ply_cur_GPState().voiceMode);
}

bool Chat_UI::SetChat_Effect() {
    showing_effect = true;
    // Everything is hidden first, so a position the line leaves at -1 stays empty and does not
    // keep the portrait of the line before.
    SetShown(Left_Sprite.get(), false);
    SetShown(Middle_Sprite.get(), false);
    SetShown(Right_Sprite.get(), false);
    SetShown(Focus_Box_Object.get(), false);
    SetShown(Biggest_Focus_Box_Object.get(), false);
    if (Character_name) Character_name->setEnabled(true);

    SetCharacterSprite(UI_CD->charMiddleID, UI_CD->charMiddleEmotion, UI_CD->charMiddleColor,
                       Middle_Sprite.get());
    SetCharacterSprite(UI_CD->charLeftID, UI_CD->charLeftEmotion, UI_CD->charLeftColor, Left_Sprite.get());
    SetCharacterSprite(UI_CD->charRightID, UI_CD->charRightEmotion, UI_CD->charRightColor,
                       Right_Sprite.get());
    // The calling picture and the emotion picture do not come from the line; their flags carry
    // them over from one line to the next.
    SetPhoneCalling_Sprite(iscalling);
    SetShown(emotionsimage.get(), emotionshowing);
    SetShown(LogButton.get(), !Common_Valuable::ISsidestory);

    const std::int32_t focus = UI_CD->focus_item_id;
    // 0 hides the close-up and drops its picture, and a positive id looks one up. With a negative
    // id the box stays hidden from above and the old picture stays assigned.
    if (focus == 0) {
        if (Focus_Box_Sprite) Focus_Box_Sprite->sprite = nullptr;
        SetShown(Focus_Box_Sprite.get(), false);
        SetShown(Focus_Box_Object.get(), false);
    } else if (focus > 0) {
        auto picture = Common_Resources::Get_FocusType_Sprite(kFocusStory, focus);
        if (!picture) {
            engine::Log::warning("Chat_UI: line " + LineName(UI_CD.get()) + " shows close-up " +
                                 std::to_string(focus) + ", which has no picture; no close-up shown");
        } else {
            SetShown(Focus_Box_Object.get(), true);
            if (Focus_Box_Sprite) Focus_Box_Sprite->sprite = picture;
            SetShown(Focus_Box_Sprite.get(), true);
            AltDebug::Debug::Log("Focus sprite : " + picture->name);
        }
    }

    // The host receives the typer along with the effect, even when the effect is -1, and is then
    // the one to run it. Without a host the effect is skipped and typing starts right away, so the
    // line still appears.
    engine::Routine typer = showtext(UI_CD->activeCharID, UI_CD->chat_text.value_or(""));
    if (StoryHost* host = Host()) {
        host->Camera_ImageEffect_Effect(UI_CD->effectBefore_id, "", std::move(typer));
    } else {
        if (UI_CD->effectBefore_id != -1)
            engine::Log::debug("Chat_UI: no gameplay host; effect " + std::to_string(UI_CD->effectBefore_id) +
                               " before line " + LineName(UI_CD.get()) + " skipped");
        StartCoroutine(std::move(typer));
    }
    return true;
}

// Fills one portrait position. Id -1 and a missing picture both leave it hidden, because
// SetChat_Effect has just switched it off and only the last step here switches it on.
void Chat_UI::SetCharacterSprite(std::int32_t character_id, std::int32_t character_emotion,
                                 std::int32_t sprite_color, engine::Image* CharacterPositionImage) {
    if (!CharacterPositionImage || character_id == -1) return;
    // Character 1 has no portraits of its own.
    const std::int32_t drawn = character_id == 1 ? 6 : character_id;
    auto picture = Common_Resources::Get_CharacterSprite(static_cast<Character>(drawn),
                                                         static_cast<Character_Emotion>(character_emotion));
    if (!picture) {
        engine::Log::warning("Chat_UI: line " + LineName(UI_CD.get()) + ": no portrait of character " +
                             std::to_string(drawn) + " (emotion " + std::to_string(character_emotion) +
                             "); position left empty");
        return;
    }
    if (CharacterPositionImage->sprite != picture) {
        CharacterPositionImage->sprite = picture;
        CharacterPositionImage->preserveAspect = true;
    }
    // A colour other than 0 is the script's own choice; 0 lights the portrait if it belongs to the
    // speaker and darkens it if not.
    if (sprite_color != 0) {
        CharacterPositionImage->color = AdjustColor(sprite_color);
    } else {
        const auto self = Speaker(character_id);
        const auto speaker = Speaker(UI_CD ? UI_CD->activeCharID : -1);
        // Names are compared, not ids, so two ids that share a name light up together. The lookup
        // uses the id from the script, not the one substituted for drawing.
        const bool speaking = self && speaker && self->GetName() == speaker->GetName();
        CharacterPositionImage->color = speaking ? light_color : black_color;
    }
    SetShown(CharacterPositionImage, true);
}

// Code 1 and codes not listed give the light colour. Code 0 does not reach this from
// SetCharacterSprite, which handles it itself.
engine::Color Chat_UI::AdjustColor(std::int32_t colorCode) {
    switch (colorCode) {
        case 2: return black_color;
        case 3: return Old_yellowlight_color;
        case 4: return Old_yellowblack_color;
        case 5: return engine::Color::black();
        default: return light_color;
    }
}

// Only the name's colour varies. For a text type other than 0 and -1, a "(" anywhere in the text
// decides: "Sure" gives Orange, "Sure (laughs)" gives the light colour.
void Chat_UI::SetChatTextColor(std::int32_t text_type, std::string_view chatText) {
    if (Character_name) {
        if (text_type == 0)
            Character_name->color = Orange;
        else if (text_type == -1)
            Character_name->color = light_blue;
        else
            Character_name->color = chatText.find('(') != std::string_view::npos ? light_color : Orange;
    }
    if (Chat_Text) Chat_Text->color = light_color;
}

// Gives none both when the table is not there and when the id is not in it. The entry is returned
// as a copy, so callers do not depend on the table staying loaded.
std::optional<CharacterData> Chat_UI::Speaker(std::int32_t charID) const {
    const auto table = Common_Resources::CharactersNameAsset();
    if (!table) return std::nullopt;
    const auto found = table->find(charID);
    if (found == table->end()) return std::nullopt;
    return found->second;
}

// Fits the box's height to its text. showtext calls it after the end of the frame in which the
// text was set, so that the new text is what gets measured.
void Chat_UI::RefreshLayout() {
    if (!fitter) return;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->SetLayout();
}

void Chat_UI::ShowText(std::string_view text) {
    if (Chat_Text) Chat_Text->text = text;
}

// Types the line, then either waits for the player or, in auto mode, advances by itself. The text
// is taken by value because the coroutine runs on long after the caller's string is gone.
engine::Routine Chat_UI::showtext(std::int32_t charID, std::string chattext) {
    // Takes a new number, which retires any typer still running. Each wait in the typing loop is
    // followed by a superseded check, since another line can start during it; a wait added there
    // needs the same check.
    const unsigned mine = ++typing_;
    const auto superseded = [this, mine] { return mine != typing_; };
    showing_effect = false;
    showing = true;
    std::string buffer;

    const auto speaker = Speaker(charID);
    if (!speaker)
        engine::Log::warning("Chat_UI: line " + LineName(UI_CD.get()) + ": speaker " +
                             std::to_string(charID) + " is not in the character table; shown without a name");
    const std::int32_t text_type = speaker ? speaker->GetTextType() : -1;
    // The name plate is left out for an unknown speaker, for text type -1 and for lines of chat
    // type 3.
    const bool plate = speaker && text_type != -1 && !(UI_CD && UI_CD->chat_type == 3);
    SetShown(Character_name_background.get(), plate);
    if (Character_name) Character_name->text = plate ? speaker->GetName() : std::string();

    const std::string display = ChatText::Display(chattext);
    SetChatTextColor(text_type, display);

    // Limits the warning to one per line, however many unclosed tags the text has.
    bool warnedUnclosed = false;
    std::size_t i = 0;
    while (i < display.size()) {
        // Tested before each plain character or tag pair. On a skip the whole text appears in one
        // go and the loop ends; a skip that comes while a pair is being typed takes effect after
        // that pair.
        if (!showing || SkipHeld()) {
            ShowText(display);
            co_await engine::WaitForEndOfFrame{};
            if (superseded()) co_return;
            RefreshLayout();
            break;
        }
        const auto pair = display[i] == '<' ? ChatText::FindTagPair(display, i) : std::nullopt;
        if (!pair) {
            if (display[i] == '<' && !warnedUnclosed) {
                warnedUnclosed = true;
                engine::Log::warning("Chat_UI: line " + LineName(UI_CD.get()) +
                                     " has a tag without its closing tag; typed as plain text");
            }
            // Steps by whole characters, so a three-byte character is added in one go and the
            // label is not given half of it.
            const std::size_t length = ChatText::CharLength(display, i);
            buffer.append(display, i, length);
            ShowText(buffer);
            co_await engine::WaitForEndOfFrame{};
            if (superseded()) co_return;
            RefreshLayout();
            co_await engine::WaitForSeconds(me_sec);
            if (superseded()) co_return;
            i += length;
            continue;
        }
        // Each inner character gets its own copy of both tags, so the text is well formed at every
        // step: "<b>Hi</b>" shows "<b>H</b>" first and "<b>H</b><b>i</b>" next.
        for (std::size_t at = pair->innerBegin; at < pair->innerEnd;) {
            const std::size_t length = ChatText::CharLength(display, at);
            buffer += pair->open;
            buffer.append(display, at, length);
            buffer += pair->close;
            ShowText(buffer);
            co_await engine::WaitForEndOfFrame{};
            if (superseded()) co_return;
            RefreshLayout();
            co_await engine::WaitForSeconds(me_sec);
            if (superseded()) co_return;
            at += length;
        }
        // Goes on just past the closing tag. An empty pair adds nothing to the text but still
        // costs this one pause.
        i = pair->end;
        co_await engine::WaitForEndOfFrame{};
        if (superseded()) co_return;
        RefreshLayout();
        co_await engine::WaitForSeconds(me_sec);
        if (superseded()) co_return;
    }

    showing = false;
    // Remembers whether the line ended with skip held; Handheld_Vibrate leaves out its shaking and
    // vibration while this is set.
    skipshow = SkipHeld();
    Chat* chat = Chat::Share();
    // In manual mode the line ends here: the box takes clicks again and the next line waits for
    // one. autoshow is read only now, so switching it during the typing still counts for this
    // line.
    if (!autoshow) {
        if (chatButton) chatButton->setEnabled(true);
        if (chat) chat->skip_press = true;
        co_return;
    }
    // Both buttons are locked until the advance, so auto mode cannot be toggled halfway and a
    // click cannot advance the dialogue a second time.
    if (AutoButton) AutoButton->interactable = false;
    if (chatButton) chatButton->setEnabled(false);
    co_await engine::WaitForSeconds(slow_sec);
    if (!superseded()) {
        skipshow = false;
        // Releases a held skip, so the next line is typed out and not shown complete at once.
        if (ChatSkipPress* press = SkipHandler()) press->Set_DownState(false);
        co_await engine::WaitForSeconds(me_sec);
    }
    // Holds the advance until the voice has finished. The host is fetched anew each round, because
    // it may go away during the wait.
    for (StoryHost* host = Host(); !superseded() && host && host->IsVoicePlaying(); host = Host())
        co_await engine::WaitForSeconds(me_sec);
    if (!superseded()) co_await engine::WaitForSeconds(half_sec);
    if (superseded()) {
        // Another line took over before the advance; auto mode stays usable.
        if (AutoButton) AutoButton->interactable = true;
        co_return;
    }
    // Chat is looked up again after the waits, since the pointer taken before them may no longer
    // be valid.
    if ((chat = Chat::Share())) chat->Chat_Message_onClick();
    // There is no superseded check after this wait: the advance may itself have started the next
    // line, and the buttons locked above must come back either way.
    co_await engine::WaitForSeconds(fast_sec);
    if (AutoButton) AutoButton->interactable = true;
    if (chatButton) chatButton->setEnabled(true);
    if ((chat = Chat::Share())) chat->skip_press = true;
}

// Asks the running typer to finish: it sees the cleared flag at its next step and shows the full
// text. The button stays off until showtext turns it on again, so one click does not both complete
// the line and skip past it.
void Chat_UI::set_showing() {
    showing = false;
    if (chatButton) chatButton->setEnabled(false);
}

void Chat_UI::set_autoshow() {
    autoshow = !autoshow;
    engine::GameObject* parent = AutoButton ? AutoButton->gameObject()->parent() : nullptr;
    // The state is shown on the image of the button's parent: code 1, light, when auto mode is on
    // and code 2, dark, when it is off.
    if (auto* picture = parent ? parent->GetComponent<engine::Image>() : nullptr)
        picture->color = AdjustColor(autoshow ? 1 : 2);
}

void Chat_UI::SetChatMessageSkipButtonOnOff(bool enable) { SetShown(SkipButton.get(), enable); }

void Chat_UI::SetPhoneCalling_Sprite(bool calling) {
    // Stored so that SetChat_Effect can set the same state again on the following lines.
    iscalling = calling;
    SetShown(callingsprite.get(), calling);
}

void Chat_UI::SetFocusImageSize(float x, float y) {
    if (!Focus_Box_Sprite) return;
    if (auto* rect = Focus_Box_Sprite->rectTransform()) rect->setSizeDelta({x, y});
}

// The box shake is started and runs alongside, while the vibration rounds are waited for before
// the text begins. A line that ended with skip held suppresses both, and the text then starts
// without delay.
engine::Routine Chat_UI::Handheld_Vibrate(int times, float next_effent_sec, bool chat_ui_Shock,
                                          bool isShowText) {
    if (chat_ui_Shock && !skipshow) StartCoroutine(UI_Efferent_Shock(kShakeRounds));
    if (Common_Valuable::IsShock && !skipshow) {
        for (int round = 0; round < times; ++round) {
            if (!engine::Services::vibration().vibrate()) {
                if (MessageBox* box = MessageBox::Share())
                    box->Show(MessageBoxType::OK,
                              "Handheld Vibrate exception : the device could not vibrate");
                else
                    engine::Log::error("Handheld Vibrate exception : the device could not vibrate");
                // Ends the rounds at the first failure, so the player gets one message and not one
                // per round.
                break;
            }
            co_await engine::WaitForSeconds(next_effent_sec);
        }
    }
    // showtext clears showing_effect when it starts; without text to show, it has to be cleared
    // here.
    if (isShowText && UI_CD)
        StartCoroutine(showtext(UI_CD->activeCharID, UI_CD->chat_text.value_or("")));
    else
        showing_effect = false;
}

engine::Routine Chat_UI::UI_Efferent_Shock(int times) {
    // The four moves add up to zero on both axes, so each round ends where it began. Six rounds
    // make 24 steps.
    static constexpr std::array<engine::Vector2, 4> moves{
        engine::Vector2{0.25f, -0.25f}, {-0.25f, -0.25f}, {0.25f, 0.25f}, {-0.25f, 0.25f}};
    engine::Transform* box = transform();
    for (int round = 0; round < times; ++round) {
        for (const engine::Vector2 move : moves) {
            // Read again at each step, so the move is added to where the box is now and not to a
            // remembered start.
            const engine::Vector3 at = box->localPosition();
            box->setLocalPosition({at.x + move.x, at.y + move.y, at.z});
            co_await engine::WaitForSeconds(Shocktimewaitsec);
        }
    }
    // Puts the box at its parent's origin whatever position it started from, which also clears any
    // offset left by another shake running at the same time.
    box->setLocalPosition({0, 0, 0});
}

// Shows the picture for a rise or fall in favour, then fades it out. Effects do not overlap: a
// call made while one is playing waits frame by frame until the flag falls.
engine::Routine Chat_UI::PlayEmotioneffect(bool isup, std::int32_t favChar) {
    while (isPlayingEmotionEffect) co_await engine::NextFrame{};
    isPlayingEmotionEffect = true;
    if (emotionsimage) {
        emotionsimage->color = engine::Color::white();
        emotionsimage->sprite = Common_Resources::Get_CharacterSprite(
            static_cast<Character>(favChar), static_cast<Character_Emotion>(isup ? kFavUp : kFavDown));
        SetShown(emotionsimage.get(), true);
    }
    if (StoryHost* host = Host()) host->Play_Sound(isup ? kFavUpSound : kFavDownSound, false);
    co_await engine::WaitForSeconds(slow_sec);
    co_await engine::WaitForSeconds(slow_sec);
    // Ten steps of 0.1; counted, so rounding cannot add an eleventh.
    for (int step = 0; step < 10 && emotionsimage; ++step) {
        co_await engine::WaitForSeconds(fast_sec);
        // Tested again because the image may be destroyed during the wait. Alpha goes from 0.9
        // after the first step to 0 after the tenth.
        if (emotionsimage) emotionsimage->color.a = 1.0f - 0.1f * static_cast<float>(step + 1);
    }
    if (emotionsimage) {
        SetShown(emotionsimage.get(), false);
        emotionsimage->sprite = nullptr;
    }
    // With this cleared, the next line's SetChat_Effect leaves the picture hidden. The flag below
    // comes last and lets a waiting effect begin.
    emotionshowing = false;
    isPlayingEmotionEffect = false;
}
