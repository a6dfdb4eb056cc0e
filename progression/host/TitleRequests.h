#pragma once

#include <functional>
#include <string>

#include "engine/Routine.h"

class HostRequests;

// The title scene's own server requests as the chapter list, the branch chart and the menu's panels
// send them; a request without a callback of its own answers to the title's.
class TitleRequests {
public:
    using Done = std::function<void(bool)>;

    virtual ~TitleRequests() = default;

    virtual void Connect_GetPlayerInformation(Done action, int player_id) = 0;
    virtual void Connection_CheckPlayerStoryState(int story_id, Done callback) = 0;
    virtual void Connection_GetContinueGameState_InServer(int story_id, int chapter_id) = 0;
    virtual void Connection_GetPlayerState_InServer(int story_id, int chapter_id) = 0;
    virtual void Connection_GetPlayerState_FastStartVersion_InServer(int story_id, int chapter_id) = 0;
    // `token` (when given) marks the unlock or replay itself, so a resend after a stop is charged once.
    virtual void Connection_UnlockNewChapter(int story_id, int branch_id, bool isVoice, Done callback,
                                             std::string token) = 0;
    virtual void Connection_ReplayWithKey(int story_id, int chapter_id, bool isVoice, Done callback,
                                          std::string token) = 0;
    virtual void Connection_CheckMainEnded(Done act) = 0;
    virtual void Connection_UpdateServerUnlimitReplayChapter(int ch_id) = 0;
    virtual void Connection_GetPlayerSideStoryFragmentRecord(int storyid, Done callback) = 0;
    virtual void ServerPlayerGetDailyAdReward() = 0;
    // The player's row read again and shown.
    virtual void RefreshPlayerInformation() = 0;

    // The title's answers, for a panel that asked on its behalf.
    virtual void GetPlayerInformation_CallBack(bool success) = 0;
    virtual void CheckPlayerStoryStateFromChangeSkinPanel_Callback(bool success) = 0;

    // The request wrappers both scene hosts have.
    virtual HostRequests& SceneRequests() = 0;
    // Runs `routine` on the title's host, so it ends with the title scene.
    virtual void RunRoutine(engine::Routine routine) = 0;
};
