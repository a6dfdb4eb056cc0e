#pragma once

#include <functional>
#include <string>
#include <string_view>

class HostRequests;

// The server requests and outside services the chapter starts: each is sent by the host, which
// handles its reply.
class ChapterRequests {
public:
    virtual ~ChapterRequests() = default;

    // The wrappers the title's host has too.
    virtual HostRequests* SceneRequests() = 0;

    virtual void Connection_UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                          std::string answers) = 0;
    virtual void Connect_CleanChapter_V2(int story_id, int branch_id) = 0;
    virtual void Connection_EndingProcess(int story_id, int chapter_id, std::string answers,
                                          std::function<void(bool)> done) = 0;
    // The kept fork update, or `dKey`.
    virtual void Connect_UpdateServerDivergenceKey() = 0;
    virtual void Connect_UpdateServerDivergenceKey(std::string dKey) = 0;
    virtual void Connection_PlayerGetAchievement(int story_id, int type, int achievement) = 0;
    virtual void Connection_GetPlayerFreeChapterKeyRecord(int story_id, int chapter_id, int key_id,
                                                          int key_type, std::string afterKeyTrigger) = 0;
    virtual void Connection_GetPlayerSideStoryRecord() = 0;
    // A side-story fragment a video earned, kept before it is sent so a request cut off goes again.
    virtual void Connection_PlayerGetSideStoryFragment(int sidestory, int fragment) = 0;
    virtual void Connection_UpdatePlayerPayQuestionDiamondRecord(int chapter_id, std::string answer,
                                                                 std::function<void(bool)> done) = 0;
    virtual void Connection_GetPlayerState_InServer(int story_id, int chapter_id) = 0;
    // `token`: the kept token of a spend resent after a stop ("" a new one).
    virtual void Connect_UseSkipTicket(std::function<void(bool)> callback, std::string token = {}) = 0;
    virtual void Connect_Get_PlayerInformation() = 0;
    virtual void SetNotification(double delay, std::string_view contentKey, int type) = 0;
    // The voice-mode purchase: refresh the player from the server, then ask for voice mode.
    virtual void Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) = 0;
    virtual void Connection_EnableVoiceModeInGame() = 0;
    // A rewarded video for `placement`; `watched` runs once a watched video closes, `failed` (when
    // given) once it was not watched or could not be shown.
    virtual void PlayRewardedVideo(std::string placement, std::function<void()> watched,
                                   std::function<void()> failed) = 0;
};
