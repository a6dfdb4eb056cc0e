#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "foundation/ChatLogData.h"

namespace engine {
class GameObject;
}
struct ChatQuestionData;
class UGUI_Panel_UI_Control;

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
