#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BranchData.h"
#include "foundation/ChatLogData.h"
#include "foundation/DateTime.h"
#include "foundation/Game.h"
#include "foundation/GameEnums.h"
#include "foundation/InsertionOrderedMap.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/TextTables.h"

class dbConfigGame;
class ShopItem;

// The scene hosts forgotten before every scene load, in the order they are forgotten.
enum class ShareHost {
    Chat,
    GamePlay_Manager,
    GamePlay_SceneChange_Manager,
    TimerHandler,
    Title_Manager,
    MessageBox,
    LoadingMessageBox,
    Camera_ImageEffect_Manager,
    GamePlay_StorySceneHandler,
    IOSLocalNotification,
    Count
};

// The process-wide shared game state that every subsystem reads and writes directly, and the only road
// to the saved game and the local profile. Main thread only.
//
// Start-up: the first call of any operation or property here (the app calls EnsureStaticInit once
// its data folder is set) loads the profile, or creates and writes one, and takes the language and the
// live options from it. The saved game is loaded on the first use of `game()`.
struct Common_Valuable {
    // Selection.
    static inline Language choose_Lan = Language::zh_tw;
    static constexpr Story choose_Story = Story::StoryOne;
    static inline int choose_chapter_id = 0;
    static inline int choose_branch_id = 0;
    static inline int currentChapterHighlight = 0;
    static inline BranchData currentBranchData;
    static inline int forkIndex = 0;
    static inline int choose_sidestoryid = 0;
    static inline bool ISsidestory = false;
    static inline std::string bosTransition;

    // Scene and connection flags.
    static inline bool inTitleScene = true;
    static inline bool logined = false;
    static inline bool isconnecting = false;
    static inline bool loadCurrentBranchChart = false;
    static inline bool freekeygot = false;

    // Live option values, taken from the profile at start; the settings panel writes both.
    static inline float BGM_Volume = 0.5f;
    static inline float SE_Volume = 0.5f;
    static inline float VE_Volume = 0.5f;
    static inline bool IsShock = true;

    // Branch tables. The key tables keep the server's order, which GetNextBranchID walks.
    static inline InsertionOrderedMap<int, int> branchUnlockKeyAmount;
    static inline InsertionOrderedMap<int, int> branchReplayKeyAmount;
    // What a voiced unlock that pays for no fork takes from this player, as the server counts it
    // (only the voice difference for a branch unlocked without voice); no entry: twice the price.
    static inline std::map<int, int> branchVoicedUnlockKeyAmount;
    static inline std::map<int, std::vector<int>> branchDivergence;
    static inline std::vector<BranchData> branchData;
    static inline std::map<int, int> fixClueTable;
    static inline std::vector<int> unlimitReplayChapterList;
    // Set by the first reply of the unlimited-replay record in this run (the list may be empty).
    static inline bool unlimitReplayChapterListRead = false;
    static inline std::vector<int> unlimitReplayKeyRequirement{0};

    // Filled from server replies.
    static inline std::string password;
    static inline std::shared_ptr<::dbConfigGame> dbConfigGame;
    static inline int keyDailyDrawRemains = 0;
    static inline int luckyDrawDailyRemains = 0;
    static inline std::string transfercode;
    static inline std::optional<std::string> dailyRewardRecord;
    static inline std::optional<std::string> latestNotice;
    static inline int playerSideStoryFragmentAmount = 0;
    static inline std::vector<std::shared_ptr<::ShopItem>> shopitemlist;
    static inline std::vector<int> drewCardList;
    static inline std::map<Language, std::map<int, std::string>> shopitemtextlist;
    // Chat part -> answers already paid for with diamonds.
    static inline std::map<int, std::vector<int>> DiamondUsage;
    // Story -> side story -> fragment flags; none until a record was parsed.
    static inline std::optional<std::map<Story, std::map<int, std::string>>> _PlayerSideStoryFragmentRecord;
    // Story -> side story -> its three state fields joined by ";".
    static inline std::optional<std::map<Story, std::map<int, std::string>>> SideStoryState;
    static inline std::vector<std::string> _SideStoryUnlockStatus;
    // Story -> achievement number -> the whole entry.
    static inline std::optional<std::map<Story, std::map<int, std::string>>> PlayerAchievementRecord;
    // Event item number -> the whole entry.
    static inline std::optional<std::map<int, std::string>> _eventitem;
    static inline bool _ihr = false;

    // Time anchors and fixed values.
    static inline DateTime MaxDateTime = DateTime::FromParts(2050, 12, 30, 23, 59, 59);
    static inline DateTime Coordinated_Universal_Time_HK = DateTime::FromParts(1970, 1, 1);
    static constexpr std::string_view gameversion = "1.040";
    static inline std::string temp_id;
    static inline std::vector<int> runtimeEnabledTipsID;

    // The key-text and tips tables: the data-file loader's unless set before start-up (tests).
    static inline TextTables textTables;

    static void EnsureStaticInit();

    // Properties over the saved game and the profile; each returns the field itself, so callers read
    // and write through it. The first use loads the file.
    static Game& game();
    static Player_Current_GameplayState& ply_cur_GPState();
    static LocalPlayerData& LocalPD();
    static Player& player();
    static Player_Option_Setting& ply_op_set();
    static std::string& AllChapFav() { return game().fullStoryFavorability; }
    static std::map<std::string, std::int32_t>& CurrentChapFav() { return game().chapterFavorability; }
    static std::string& FullWalletRecord() { return game().walletCashString; }
    static std::int32_t& CurrentWalletCash() { return game().walletCash; }
    static std::vector<std::int32_t>& CurrentGameClueRecord() { return game().clueStatus; }
    static std::vector<std::int32_t>& CurrentCameraEffect() { return ply_cur_GPState().currentCameraEffects; }
    static std::int32_t& CurrentTriggerEffect() { return ply_cur_GPState().currentTriggerEffect; }
    static std::string& UpdatedSceneBackground() { return ply_cur_GPState().scene_background_change_list; }
    static std::string& UpdatedSceneMusic() { return ply_cur_GPState().scene_music_change_list; }
    static std::string& UpdatedSceneMapState() { return ply_cur_GPState().scene_map_state; }
    static std::int32_t& CurrentTipsid() { return ply_cur_GPState().tipsid; }
    static std::int32_t& CurrentAnimationPanelNumber() {
        return ply_cur_GPState().currentTriggerAnimationPanelNumber;
    }
    static std::int32_t& CurrentAnimationPanelShowingPart() {
        return ply_cur_GPState().currentTriggerAnimationPanelShowingpart;
    }
    static std::string& CurrentAnimationPanelShowingTrigger() {
        return ply_cur_GPState().currentTriggerAnimationPanelShowingtriggercontent;
    }
    static std::int32_t& CurrentOrganPanelNumber() { return ply_cur_GPState().currentOrganPanelNumber; }
    static std::deque<ChatLogData>& CurrentLogChat() { return ply_cur_GPState().logchatqueue; }
    static std::string& CurrentTimerState() { return ply_cur_GPState().currentTimerstate; }

    static bool ihr() { return _ihr; }
    static const std::vector<int>& RuntimeEnabledTipsID() { return runtimeEnabledTipsID; }
    static const std::optional<std::map<int, std::string>>& eventitem() { return _eventitem; }
    // The texts "0" to "109".
    static const std::vector<std::string>& string_number();

    // Back to the state of a process that has just started: every field above at its start value, no
    // saved game, store list or profile in memory, the data tables and resource caches dropped, every
    // scene host forgotten. A new run (and every test) starts here.
    static void ResetToStartValues();

    // Each scene host registers its Reset_Share when its Share first caches an instance.
    static void SetShareReset(ShareHost host, void (*reset)());
    // Forgets every registered scene host, in ShareHost order; called before every scene load.
    static void setNulltoALLShareGameObject();

    // Selects a branch: chapter = branch / 10; -1 takes the saved play state's chapter and branch.
    static void UpdateBranchVariables(int newBranchNo);
    // The branch after `next_branch_id` (-1: the current one) in the server's unlock-key order; -1 if none.
    static int GetNextBranchID(int next_branch_id);

    // The key's text in the current language; a missing key gives the key itself (and a log line).
    static std::string GetTextByKey(std::string_view key);
    // The key's text in the current language; none when the table lacks it.
    static std::optional<std::string> FindTextByKey(std::string_view key);
    // The key's text with its number mark "XXXX" replaced by `number`; for 1 the table's singular
    // wording (the key + "_One") when the language has one.
    static std::string GetTextByKeyWithNumber(std::string_view key, int number);
    // The tip's text in the current language; a missing tip gives its number as text.
    static std::string GetTipsTextByid(int tipsid);

    static int M_ScreenStyle() { return 0; }

    // Count-down stamps: seconds before MaxDateTime; time stamps: seconds after
    // Coordinated_Universal_Time_HK. Both by the game clock, rounded half to even.
    static std::string GetDateByGetLastUpdateTimeStamp(double seconds);
    static double GetLastUpdateTimeStamp();
    static double GetLastUpdateTimeStamp_withdate(DateTime date);
    static double GetTimeStamp();
    static std::string GetDateByGetTimeStamp(double seconds);

    // Server record texts (defined with the record parsers). Each parser reads the whole text first
    // and returns false, with a log line and nothing changed, when it is malformed; the unlock list
    // alone keeps its good items and skips the bad ones (then false too).
    static bool Handle_Server_Fav();
    static bool Handle_Server_WalletData(std::string_view loadedWalletData);
    static bool Handle_Server_Divergence(std::string_view divergence);
    static std::string UpdateServerDivergenceDataFromBranchMap(int branch_id, int fork_index);
    static std::string UpdateServerDivergenceDataFromBranchEnd();
    static bool ParsePlayerSideStoryFragmentRecord(Story story, std::string_view allrecord);
    static std::string GetPlayerSideStoryFragment_string(Story story, int sidestory);
    static bool ChangeOrAddPlayerSideStoryFragmentRecord(Story story, int sidestoryid,
                                                         std::string_view newrecord);
    static bool ParseSideStoryState(Story story, std::string_view allSideStoryStates);
    static std::string GetSideStoryState(Story story, int sidestoryid);
    static bool ParsePlayerSideStoryUnlockStatus(std::string_view idString);
    static bool CheckSideStoryUnlockStatus(std::string_view id);
    static bool ParsePlayerAchievementRecord(Story story, std::string_view playerachievementrecord);
    static bool CheckPlayerAchievement(Story story, int achievementid);
    // False when the achievement is recorded already (kept as it was) or the entry is malformed.
    static bool AddPlayerGetAchievement(Story storyid, int achievementid,
                                        std::string_view achievementContent);
    static const std::map<int, std::string>* GetPlayerAchievementRecord(Story storyid);
    static bool Parseshopitemtextlist(std::string_view textlist);
    static bool ParseEventitem(std::string_view msg);
    static void s_ihr(std::string_view m);

private:
    static inline std::array<void (*)(), static_cast<std::size_t>(ShareHost::Count)> shareResets{};
};
