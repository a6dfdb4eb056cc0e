#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "foundation/ChatLogData.h"

namespace engine {
class GameObject;
}
struct ChatQuestionData;
class UGUI_Panel_UI_Control;

// What the dialogue needs of the gameplay scene around it. The gameplay host implements it and
// registers itself with Chat::SetHost; without one the dialogue still walks and types its lines, and
// every call it would have made is logged as skipped.
class ChatHost {
public:
    virtual ~ChatHost() = default;

    // The HUD (system buttons) above the chapter.
    virtual void EnableSystemUIShow(bool show) = 0;
    // The bag's item-information panel and the bag panel.
    virtual void CloseBagPanels() = 0;
    virtual void SetMapPopUpButton(bool show) = 0;

    // Runs a camera-effect number; `followUp` (may be empty) is started when the effect allows, at
    // once for -1 and for numbers without an effect.
    virtual void Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                           engine::Routine followUp) = 0;
    virtual void Add_Item_To_Player_Bag(std::int32_t item_id) = 0;
    virtual void Play_Sound(int sound, bool looping) = 0;
    virtual bool IsVoicePlaying() const = 0;
    virtual void StopVoice() = 0;

    // A faded view switch or a map travel runs; an advanced camera effect runs.
    virtual bool SceneChangeRunning() const = 0;
    virtual bool AdvanceEffectRunning() const = 0;

    virtual void SetCurrentUI(UGUI_Panel_UI_Control* panel) = 0;
    virtual void LoadTitleScene(bool withLoading) = 0;

    // The voice-mode purchase: refresh the player from the server, then ask for voice mode.
    virtual void Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) = 0;
    virtual void Connection_EnableVoiceModeInGame() = 0;
    // Opening actions of the not-enough-keys box.
    virtual void OpenShopPanel() = 0;
    virtual void OpenRewardPanel() = 0;
};

// The question panel as the dialogue uses it.
class ChatQuestionPanel {
public:
    virtual ~ChatQuestionPanel() = default;
    virtual void Set_Up(const ChatQuestionData& question) = 0;
    virtual bool IsTimeLimit() const = 0;
    virtual void SetFinishTimer() = 0;
};

// The backlog panel as the dialogue uses it.
class ChatBacklogPanel {
public:
    virtual ~ChatBacklogPanel() = default;
    virtual UGUI_Panel_UI_Control* Panel() = 0;
    virtual void SetChatLog_UI_Panel3(const std::deque<ChatLogData>& entries) = 0;
};

// The press state of the dialogue's Skip button; a behaviour on that button provides it.
class ChatSkipPress {
public:
    virtual ~ChatSkipPress() = default;
    virtual bool Get_DownState() const = 0;
    virtual void Set_DownState(bool state) = 0;

    // The press state on the skip button's object, or none.
    static ChatSkipPress* On(engine::GameObject* button);
};

// The story trigger engine as the dialogue uses it: each line's before and after actions, and the
// view switch with chat that a part's ending may ask for.
class ChatStoryActions {
public:
    virtual ~ChatStoryActions() = default;
    virtual void DirectTriggerByID(std::string_view triggerList) = 0;
    virtual void PlaySoundByDirectID(std::string_view soundList) = 0;
    virtual void PlayMusicByDirectID(std::int32_t bgmID) = 0;
    virtual void PlayVoiceByDirectID(std::int32_t voiceID) = 0;
    virtual void HandlerSwitcher(std::int32_t type, std::string_view content, std::int32_t id) = 0;
};
