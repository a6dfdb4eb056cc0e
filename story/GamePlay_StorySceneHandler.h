#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Routine.h"
#include "foundation/SceneHandlerData.h"

// The gameplay scene's story trigger interpreter: runs trigger lists (TriggerString) and executes
// trigger records by their kind. One per gameplay scene, reached through Share.
class GamePlay_StorySceneHandler : public engine::Behaviour {
public:
    // The scene's interpreter, found on first use; none outside the gameplay scene.
    static GamePlay_StorySceneHandler* Share();
    static void Reset_Share();

    // The separators of the kinds' content formats, by index, and the same as one-element lists.
    static inline const std::array<std::string, 7> S{"", "#", ";", "$", "_", ":", "%"};
    static inline const std::array<std::vector<std::string>, 7> S2{
        std::vector<std::string>{""}, {"#"}, {";"}, {"$"}, {"_"}, {":"}, {"%"}};

    // The record being executed by HandleTrigger_ByChat; none outside that call.
    const SceneHandlerData* sceneHandlerData = nullptr;
    bool isLastBranchOfStory = false;
    std::string ending_content;
    // The wait between two groups of a list.
    engine::WaitForSeconds second{1.0f};

    // Runs a trigger list. The first group runs before this returns; later groups follow one second
    // apart on a routine of this object, whose handle is returned. "" starts nothing.
    engine::Coroutine DirectTriggerByID(std::string_view thisTriggerID);
    // On restore: runs again the lists the play state kept as unfinished, taking over any still running.
    void ResumePendingLists();
    // Runs one id at once: the media blocks play by number, other ids run their record of the
    // current chapter's (or side story's) trigger table. False when the record's content was malformed.
    bool HandleTrigger_ByChat(std::int32_t trigger_id);
    // Executes one kind with its content; `id` is the record's trigger id, -1 without a record.
    // False when the kind gave up on a malformed content (logged); a list that ran it ends there.
    bool HandlerSwitcher(std::int32_t type, std::string_view content, std::int32_t id);

    // The dialogue's sounds, music and voice of a line. Sounds: items joined by "#", each "-1" (stop
    // every sound effect), "0" (stop the looping ones) or a sound played once; a bad item is skipped.
    // Music and voice: -1 stops, another number plays; the music is kept as the scene's music.
    void PlaySoundByDirectID(std::string_view soundString);
    void PlayMusicByDirectID(std::int32_t bgmID);
    void PlayVoiceByDirectID(std::int32_t voiceID);

    // The routine behind DirectTriggerByID, and the runner of one of its groups (false: the list
    // ends); `kept` is the list's entry among the pending lists, moved on as the ids run.
    engine::Routine HandleTriggerwholepart(std::string wholepart);
    bool HandleTriggerpartbypart(std::string_view handlepart, std::string_view whole, std::string_view& kept);

    // "seconds:list": waits the seconds (0 when not a number), then runs the list.
    engine::Routine DelayTrigger(std::string trigger_content);
    // "id;flag", reached by no kind: "0" clicks the current view's object with that id, anything
    // else closes the puzzle panel of that puzzle hotspot.
    void OrganPanelOnOffSwitch(std::string_view content);
    void TestTheInt(int x);

    // Builds and checks the kinds' table, so a kind with no handler or two is named as play starts.
    void Awake() override;

private:
    // Keeps what of `whole` follows `done` (a part of it) in place of `kept`.
    static void KeepFrom(std::string_view whole, std::string_view done, std::string_view& kept);
    // The table ids are looked up in: the side story's while one plays, else the chapter's.
    const SceneHandlerTable* CurrentTable() const;
    // Runs a kind through the kinds' table; a kind no family runs says so in the log and does nothing.
    bool RunKind(std::int32_t type, std::string_view content, std::int32_t id);

    std::vector<engine::Coroutine> runningLists_;
};

ENGINE_REGISTER_COMPONENT(GamePlay_StorySceneHandler);
