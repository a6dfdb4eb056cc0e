#pragma once

#include <cstdint>
#include <string_view>

// The kinds of story trigger records, by number. 19 and 45 are rejected and 29 and 30 do nothing, so
// they have no name here.
enum class StoryTriggerType : std::int32_t {
    ShowChat = 1,
    ChangeGamePlaySceneObject = 2,
    SwitchToOtherScene = 3,
    ChangeFavorability = 4,
    ChapterEnd = 5,
    Ending = 6,
    ChangeSceneBackGround = 7,
    PlaySound = 8,
    PlayMusic = 9,
    PlayVoice = 10,
    LookScene = 11,
    PlaySound_Loop = 12,
    PlayEffect = 13,
    AddBagItem = 14,
    RemoveBagItem = 15,
    SwitchToOtherSceneWithChat = 16,
    AnimationPanelSwitch = 17,
    AnimationPanelPlay = 18,
    PlayVideo = 20,
    CheckSelectionPass = 21,
    SceneObjectStateUpdate = 22,
    StateToTrigger = 23,
    Play_RewardVideo = 24,
    TipBulbToggle = 25,
    ObjectStateForward = 26,
    SavingMileStone = 27,
    MapPanelSceneStateChange = 28,
    OrganPanelOnOffSwitch02 = 31,
    SavingCheckpoint = 32,
    StateLargerToTrigger = 33,
    ObjectStateBack = 34,
    CheckMinimalFavorability = 35,
    AdvanceEffectHandler = 36,
    TutorialHandler = 37,
    SetBagPanelButton_onoff = 38,
    SetFocusimage_size = 39,
    SetTimer = 40,
    AchieveMessage = 41,
    ShakeChapterScene = 42,
    GetSideStoryFragment = 43,
    SideStoryFinish = 44,
    SetOrganPanel_Key = 46,
    OrganPanel_MakeAction = 47,
    GetFreeChapterKey = 48,
    StandardTrigger = 49,
    CheckBagItemExist = 50,
    LocalNotification = 51,
    CurrentSceneAllSceneObjectsOff = 52,
    HandleSystemUIShow = 53,
    ShowCommentBox = 54,
    EnableFlashLight = 55,
    AddNewInvestigationClue = 56,
    ChangeWalletCashAmount = 57,
    CheckClueCollectFinished = 58,
    ShowInvestigationNoticeBox = 59,
    CheckWalletCashAmount = 60,
    SaveLoadLastScene = 61,
    BranchEnd = 62,
    UpdateBranchFork = 63,
    CheckCurrentForkIndex = 64,
    FirstPlayFlurryLogging = 65,
};

namespace StoryTriggerKinds {

inline constexpr std::int32_t First = 1;
inline constexpr std::int32_t Last = 65;

// Kinds that are refused with "triggerhandler error": outside 1..65, 19 and 45.
constexpr bool IsRejected(std::int32_t kind) {
    return kind < First || kind > Last || kind == 19 || kind == 45;
}
// Kinds that are accepted and do nothing.
constexpr bool IsNoOp(std::int32_t kind) { return kind == 29 || kind == 30; }

// The handler name of a kind ("ShowChat"); empty for the rejected and the empty kinds.
std::string_view Name(std::int32_t kind);

}  // namespace StoryTriggerKinds
