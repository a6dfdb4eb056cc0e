#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "foundation/ChatLogData.h"
#include "foundation/SavedRecord.h"

// The in-chapter play state inside the saved game. In its texts -1, "-1" and "" mean none.
// The field names are the names in the save files.
class Player_Current_GameplayState {
public:
    static constexpr const char* kClassName = "Player_Current_GameplayState";

    // A fresh play state owned by the profile's player (the first use loads the profile).
    Player_Current_GameplayState();
    explicit Player_Current_GameplayState(BlankRecord) {}

    bool isplaying = false;
    std::int32_t ply_id = -1;
    std::string current_chatdata;
    std::string current_chapterstate;
    std::string current_player_item_list;
    std::int32_t location_scene_no = 0;
    std::int32_t lastSceneToSave = 0;
    std::int32_t current_branch_no = 0;
    std::int32_t current_chapter_no = 0;
    std::int32_t current_story_no = 0;
    std::string scene_background_change_list;
    std::string scene_music_change_list = "-1";
    std::string scene_map_state;
    bool mappermission = false;
    std::string choice_selection;
    bool itempanelpermission = true;
    std::int32_t tipsid = -1;
    std::int32_t currentForkIndex = -1;
    std::int32_t nextForkIndex = -1;
    std::string divergenceUpdateKey = "-1";
    bool isInvestigationMode = false;
    bool isAdsBulbOn = false;
    bool voiceMode = false;
    std::string endState;
    std::string flashLightTrigger;
    std::vector<std::int32_t> currentCameraEffects;
    std::int32_t currentTriggerEffect = -1;
    std::vector<std::int32_t> loopingSoundType;
    std::deque<ChatLogData> logchatqueue;
    std::int32_t currentTriggerAnimationPanelNumber = -1;
    std::int32_t currentTriggerAnimationPanelShowingpart = -1;
    std::string currentTriggerAnimationPanelShowingtriggercontent;
    std::int32_t currentOrganPanelNumber = -1;
    std::string currentTimerstate;
    std::int32_t currentTimerSecondCounted = -1;
    // Trigger lists started and not finished (see PendingTriggerLists); older saves have none.
    std::vector<std::string> pendingTriggerLists;
    // The bag item held in hand, -1 for none; older saves have none.
    std::int32_t heldItemID = -1;
    // Puzzle panel index (decimal text) to the key the story gave it; older saves have none.
    std::map<std::string, std::string> organPanelKeys;
    // The branch end has raised the played fork into divergenceUpdateKey; older saves have none.
    bool branchEndForkRaised = false;
    // A paid change to the next branch ("unlock" or "replay") whose reply was not handled yet, and
    // its request's token; kPaidBranchStart once paid, until the branch has started. Older saves
    // have none.
    static constexpr const char* kPaidBranchStart = "paid";
    std::string paidBranchChange;
    std::string paidBranchChangeToken;
    // The change was the chapter-end panel's; older saves have none.
    bool paidBranchChangeAtChapterEnd = false;
    // The token of a skip-ticket spend whose reply was not handled yet ("" none); older saves have none.
    std::string skipTicketToken;
    // The token of a diamond revival whose reply was not handled yet ("" none); older saves have none.
    std::string revivalToken;
    // The token of voice bought in play whose reply was not handled yet ("" none); older saves have none.
    std::string voicePurchaseToken;
    // The chat position whose line has run its trigger lists (what is left of them is among the
    // pending lists), so a restore there shows the line without running them again; older saves
    // have none.
    std::string chatActionsRun;

    // A readable dump of the position fields.
    std::string Information() const;

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("isplaying", s.isplaying);
        a("ply_id", s.ply_id);
        a("current_chatdata", s.current_chatdata);
        a("current_chapterstate", s.current_chapterstate);
        a("current_player_item_list", s.current_player_item_list);
        a("location_scene_no", s.location_scene_no);
        a("lastSceneToSave", s.lastSceneToSave);
        a("current_branch_no", s.current_branch_no);
        a("current_chapter_no", s.current_chapter_no);
        a("current_story_no", s.current_story_no);
        a("scene_background_change_list", s.scene_background_change_list);
        a("scene_music_change_list", s.scene_music_change_list);
        a("scene_map_state", s.scene_map_state);
        a("mappermission", s.mappermission);
        a("choice_selection", s.choice_selection);
        a("itempanelpermission", s.itempanelpermission);
        a("tipsid", s.tipsid);
        a("currentForkIndex", s.currentForkIndex);
        a("nextForkIndex", s.nextForkIndex);
        a("divergenceUpdateKey", s.divergenceUpdateKey);
        a("isInvestigationMode", s.isInvestigationMode);
        a("isAdsBulbOn", s.isAdsBulbOn);
        a("voiceMode", s.voiceMode);
        a("endState", s.endState);
        a("flashLightTrigger", s.flashLightTrigger);
        a("currentCameraEffects", s.currentCameraEffects);
        a("currentTriggerEffect", s.currentTriggerEffect);
        a("loopingSoundType", s.loopingSoundType);
        a("logchatqueue", s.logchatqueue);
        a("currentTriggerAnimationPanelNumber", s.currentTriggerAnimationPanelNumber);
        a("currentTriggerAnimationPanelShowingpart", s.currentTriggerAnimationPanelShowingpart);
        a("currentTriggerAnimationPanelShowingtriggercontent",
          s.currentTriggerAnimationPanelShowingtriggercontent);
        a("currentOrganPanelNumber", s.currentOrganPanelNumber);
        a("currentTimerstate", s.currentTimerstate);
        a("currentTimerSecondCounted", s.currentTimerSecondCounted);
        a("pendingTriggerLists", s.pendingTriggerLists);
        a("heldItemID", s.heldItemID);
        a("organPanelKeys", s.organPanelKeys);
        a("branchEndForkRaised", s.branchEndForkRaised);
        a("paidBranchChange", s.paidBranchChange);
        a("paidBranchChangeToken", s.paidBranchChangeToken);
        a("paidBranchChangeAtChapterEnd", s.paidBranchChangeAtChapterEnd);
        a("skipTicketToken", s.skipTicketToken);
        a("revivalToken", s.revivalToken);
        a("voicePurchaseToken", s.voicePurchaseToken);
        a("chatActionsRun", s.chatActionsRun);
    }

    friend bool operator==(const Player_Current_GameplayState&,
                           const Player_Current_GameplayState&) = default;
};
