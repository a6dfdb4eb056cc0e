#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ChatData.h"
#include "story/ChatInterfaces.h"
#include "story/StoryHost.h"

class Chat_UI;

// The dialogue of the gameplay scene: walks the chosen chapter's (or side story's) chat table line by
// line through the dialogue box, runs each line's before and after actions, decides where a finished
// part leads, keeps the resumable ChatPosition in the play state and writes the backlog. One per
// gameplay scene, reached through Share. Main thread only; it is re-entered when a line's trigger
// opens another part.
class Chat : public engine::Behaviour {
public:
    static Chat* Share();
    static void Reset_Share();

    static constexpr int kBacklogLimit = 30;
    static constexpr int kLoadRetries = 5;

    // Set on the scene object.
    engine::Ref<Chat_UI> chat_ui;

    // The chosen chapter's or side story's table once loaded; none before.
    const ChatChapterTable* CD = nullptr;
    bool Click_Chat = false;
    bool skip_press = true;
    std::int32_t chap = 0;
    std::int32_t p = 1;
    std::int32_t c = 1;
    float retrysecond = 2;
    std::string newSoundEffectID;
    std::int32_t newBgmID = -1;
    std::int32_t newVoiceID = -1;
    bool isPreviousSavedByTrigger = false;

    // ---- the scene around the dialogue: the registered story host (none is allowed and logged when
    // needed) and the panels of ChatInterfaces.h
    StoryHost* host() const { return StoryHost::Get(); }
    void SetQuestionPanel(ChatQuestionPanel* panel) { chat_choose_ui = panel; }
    void SetBacklogPanel(ChatBacklogPanel* panel) { chat_logUI = panel; }
    // The story trigger engine; none means the scene's GamePlay_StorySceneHandler.
    void SetStoryActions(ChatStoryActions* actions) { storyActions_ = actions; }
    ChatStoryActions* story() const;

    ChatQuestionPanel* chat_choose_ui = nullptr;
    ChatBacklogPanel* chat_logUI = nullptr;

    // Position := (chapter, part, 1); shows nothing.
    void set_chat_part(std::int32_t chapter_id, std::int32_t part_id);
    // One step: finishes a line being typed, else shows the position.
    void Chat_Message_onClick();
    // (Re)loads the chosen chapter's or side story's table; runs `act` after success.
    void Reset_ChatData(int retrytime, std::function<void()> act);
    // Resumes a saved ChatPosition text; "" does nothing.
    void Set_Chat_Part_By_LoadSave(std::string_view save_chatdata);
    // Writes the position (chatend false) or ends it; nothing in a side story.
    void SaveChatRecord(bool chatend, std::int32_t chapter, std::int32_t part, std::int32_t chat_id);
    // Appends a backlog entry, dropping the oldest past the limit; nothing in a side story.
    void Log_Chat(std::int32_t chatpart, std::int32_t chatid);

    void LogButton_OnClick();
    void AutoButton_OnClick();
    void SkipButton_OnClick();
    void VoiceButton_OnClick();
    void InGameVoiceEnableCallback(bool success);

    void Show_Chat(std::int32_t chapter_number, std::int32_t part_number, std::int32_t chat_number);
    // `runList` false plays only the line's sound, music and voice, not its trigger list.
    void TriggerBeforeChat(std::int32_t chapNo, std::int32_t partNo, std::int32_t chatNum,
                           bool runList = true);
    void TriggerAfterChat(std::int32_t chapNo, std::int32_t partNo, std::int32_t chatNum,
                          bool runList = true);
    engine::Routine GetChatdata(int retrytime, std::function<void()> act);

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Kept for scenes that bind them; nothing calls them and they do nothing.
    void ChangeSceneOnChatFinished() {}
    void ChangeImpressionOnChatFinished() {}

private:
    void Update() override;

    void ShowAt(std::int32_t chapter, std::int32_t part, std::int32_t line, bool afterLoad);
    void EndPart(std::int32_t chapter, std::int32_t part, std::int32_t line, const ChatLineTable& lines);
    // Ends a chat that cannot go on (bad data) so that the scene does not stay locked in it.
    void Abandon(std::string_view why);
    const ChatLineTable* FindPart(std::int32_t chapter, std::int32_t part) const;
    void BindButtons();
    void LinkChapterPlay();

    ChatStoryActions* storyActions_ = nullptr;
    // Counts the positions shown, so a step can tell that a trigger it ran opened another part.
    std::uint64_t shows_ = 0;
    // The restored line's trigger lists have run before the stop: the next line shown skips them.
    bool restoredLineActionsRun_ = false;
};

ENGINE_REGISTER_COMPONENT(Chat);
