/*
 * Maps a kind's number to its handler name through a table indexed by the number itself, with
 * empty texts where a kind has no name.
 */
#include "story/StoryTriggerType.h"

#include <array>

namespace StoryTriggerKinds {

std::string_view Name(std::int32_t kind) {
    // Position is the number, so Name(8) is "PlaySound", and index 0 and the unnamed kinds 19, 29,
    // 30 and 45 need their empty texts. Leaving one out would move each later name down by one and
    // still compile, since missing entries at the end are simply empty.
    static constexpr std::array<std::string_view, Last + 1> names{
        "",
        "ShowChat", "ChangeGamePlaySceneObject", "SwitchToOtherScene", "ChangeFavorability", "ChapterEnd",
        "Ending", "ChangeSceneBackGround", "PlaySound", "PlayMusic", "PlayVoice",
        "LookScene", "PlaySound_Loop", "PlayEffect", "AddBagItem", "RemoveBagItem",
        "SwitchToOtherSceneWithChat", "AnimationPanelSwitch", "AnimationPanelPlay", "", "PlayVideo",
        "CheckSelectionPass", "SceneObjectStateUpdate", "StateToTrigger", "Play_RewardVideo", "TipBulbToggle",
        "ObjectStateForward", "SavingMileStone", "MapPanelSceneStateChange", "", "",
        "OrganPanelOnOffSwitch02", "SavingCheckpoint", "StateLargerToTrigger", "ObjectStateBack",
        "CheckMinimalFavorability",
        "AdvanceEffectHandler", "TutorialHandler", "SetBagPanelButton_onoff", "SetFocusimage_size", "SetTimer",
        "AchieveMessage", "ShakeChapterScene", "GetSideStoryFragment", "SideStoryFinish", "",
        "SetOrganPanel_Key", "OrganPanel_MakeAction", "GetFreeChapterKey", "StandardTrigger", "CheckBagItemExist",
        "LocalNotification", "CurrentSceneAllSceneObjectsOff", "HandleSystemUIShow", "ShowCommentBox",
        "EnableFlashLight",
        "AddNewInvestigationClue", "ChangeWalletCashAmount", "CheckClueCollectFinished",
        "ShowInvestigationNoticeBox", "CheckWalletCashAmount",
        "SaveLoadLastScene", "BranchEnd", "UpdateBranchFork", "CheckCurrentForkIndex", "FirstPlayFlurryLogging",
    };
    // The check comes before the cast, which would turn a negative kind into a huge index.
    if (kind < First || kind > Last) return {};
    return names[static_cast<std::size_t>(kind)];
}

}  // namespace StoryTriggerKinds
