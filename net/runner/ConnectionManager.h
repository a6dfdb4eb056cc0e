#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "net/protocol/API_Result.h"
#include "net/runner/ConnectionBatch.h"
#include "net/runner/RunnerDialogs.h"

// The game's only way to the server. Callers hand it a ConnectionBatch and a completion; it shows
// the loading box, runs the steps one after another, each with a fresh `result`, and checks the
// result after every step:
//   all succeeded           -> loading box closed, isconnecting cleared, completion(true)
//   a listed server error   -> that error's message, isconnecting cleared, no completion
//   any other failure       -> retried from the failed step on the next copy, at most twice; then
//                              completion(false) and the back-to-title message
// A batch handed over while another runs waits and runs after it, with its own outcome, retries
// and completion; a listed error or a give-up ends the waiting batches with completion(false), so
// nothing runs behind the message. The first instance is kept across scene loads; a later one
// destroys itself.
class ConnectionManager : public engine::Behaviour {
public:
    using CallBack = std::function<void(bool)>;
    using Action = std::function<void()>;

    static constexpr int ConnectionRetryLimit = 2;

    // Where giving up leads once the player presses OK: from the title scene back to the splash
    // scene (a routine run on the runner, which outlives the title scene), elsewhere to the title
    // scene. The scene hosts install theirs; the defaults load the scenes by name.
    struct ReturnPaths {
        std::function<engine::Routine()> LoadingToSplashScene;
        Action LoadTitleScene;
    };

    static ConnectionManager* Share();
    static void Reset_Share();

    void SetConnectionMethod(ConnectionBatch Connections, CallBack callBack, int index = 0,
                             bool CloseLoadingAtFinish = true);
    // Quiet: no message, no retry, isconnecting untouched. The completion gets the real outcome.
    void SetConnectionMethod_ForNONInternet(ConnectionBatch Connections, CallBack callBack, int index = 0,
                                            bool CloseLoadingAtFinish = true);
    // Kept and never run: giving up always leads back to the title.
    void SetRetryAction(Action retry) { r = std::move(retry); }
    const Action& retryAction() const { return r; }

    API_Result& result() { return _result; }
    // The running step's token ("" between steps).
    const std::string& currentToken() const { return currentToken_; }
    // A token no step had: a caller that keeps it before its batch and sets it on the steps again
    // after a stop gets the server's first reply. Steps that carry a token keep it.
    std::string NewToken();
    // A new token put in `slot` (a field of the saved game) and the game saved, before the paid
    // request it belongs to is sent; none when no runner is up.
    static void KeepNewToken(std::string& slot);
    int retryCount() const { return Retry_Count; }
    // True while a batch runs or waits.
    bool busy() const { return running_ || !queue_.empty(); }

    void SetDialogs(std::unique_ptr<RunnerDialogs> dialogs);
    RunnerDialogs& dialogs() { return *dialogs_; }
    void SetReturnPaths(ReturnPaths paths) { returnPaths_ = std::move(paths); }
    // Each scene host installs its own way back; the other one stays as it was.
    void SetLoadingToSplashScene(std::function<engine::Routine()> path) {
        returnPaths_.LoadingToSplashScene = std::move(path);
    }
    void SetLoadTitleScene(Action path) { returnPaths_.LoadTitleScene = std::move(path); }
    // After OK on the box of a refused device secret (its account moved elsewhere), in the title
    // scene: the title offers its ways in. Elsewhere the player goes back to the title to log in.
    void SetAccountMoved(Action path) { accountMoved_ = std::move(path); }

    // ---- runner steps: each makes a new, unstarted step; nothing is sent until the runner runs it
    std::shared_ptr<RunnerStep> _ConnectServer_Login_NewVersion(std::string Device);
    std::shared_ptr<RunnerStep> _ConnectServer_UpdatePassword();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateLastloginDevice(std::string DeviceName);
    std::shared_ptr<RunnerStep> _ConnectServer_TransferAccount(int ip, std::string code);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerThirdPartyRecord(int logintype, std::string loginid);
    std::shared_ptr<RunnerStep> _ConnectServer_InsertPlayerThirdPartyRecord(int logintype,
                                                                            std::string loginid);
    std::shared_ptr<RunnerStep> _ConnectServer_UpdatePlayerThirdPartyRecord(int logintype,
                                                                            std::string loginid);
    std::shared_ptr<RunnerStep> _ConnectServer_ClaimOutsideAccount(int player_id);
    std::shared_ptr<RunnerStep> _ConnectServer_Get_PlayerInformation(int resetid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetConfigGame();
    std::shared_ptr<RunnerStep> _ConnectServer_CheckPlayerStoryState(int story_Id);
    std::shared_ptr<RunnerStep> _ConnectServer_GenTransferCode();
    std::shared_ptr<RunnerStep> _ConnectServer_GetNotice(int lang);
    std::shared_ptr<RunnerStep> _ConnectServer_CheckMainEnded();
    std::shared_ptr<RunnerStep> _ConnectServer_GetGoldFreeKeyUsageRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerState(int story_id, int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerStateContinue(int story_id, int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerSideStoryState(int story_id);

    // ---- economy: currencies, shop lists, draws, ad rewards
    std::shared_ptr<RunnerStep> _ConnectServer_AddDiamond(int diamond_Amount);
    std::shared_ptr<RunnerStep> _ConnectServer_AddKey(int key_Amount);
    std::shared_ptr<RunnerStep> _ConnectServer_UseDiamond(int diamond_Amount);
    std::shared_ptr<RunnerStep> _ConnectServer_UseKey(int key_Amount);
    std::shared_ptr<RunnerStep> _ConnectServer_GetShopItemList();
    std::shared_ptr<RunnerStep> _ConnectServer_GetShopitemtextList(int lang);
    std::shared_ptr<RunnerStep> _ConnectServer_GetEventShopItemList();
    std::shared_ptr<RunnerStep> _ConnectServer_CheckEventItemValid(int EvtID);
    std::shared_ptr<RunnerStep> _ConnectServer_GetAllShopItemList(int storyid, int lang);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerDailyRewardRemains();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateAdsDiamondDailyRemainsRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetDailyDrawReward();
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetAdsDiamondReward(int rewardid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetAdsKeyDailyRemainsRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdaterAdsKeyDailyRemainsRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetAdsKeyReward();
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerDailyAdRewardRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetDailyAdReward();
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerSkinRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_CheckDailyDrawFirstAd();
    std::shared_ptr<RunnerStep> _ConnectServer_GetFiveDrawsByPayment();
    std::shared_ptr<RunnerStep> _ConnectServer_GetTenDrawsByPayment();
    std::shared_ptr<RunnerStep> _ConnectServer_CheckPlayerPayDraw();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateAdsCount(int ads_id);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerStorePurchase(std::string orderId, std::string product,
                                                                   std::string receipt);

    // ---- story spends: unlocks, replays, paid answers, hidden keys, unlimited replay
    std::shared_ptr<RunnerStep> _ConnectServer_UnlocknewChapter(int story_id, int chapter_id, bool playVoice);
    std::shared_ptr<RunnerStep> _ConnectServer_UnlocknewChapter_WithAds(int story_id, int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_ReplayChapter(int story_id, int chapter_id, bool playVoice);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerFinishChapter(int story_id, int branch_id);
    std::shared_ptr<RunnerStep> _ConnectServer_DiamondRevival();
    std::shared_ptr<RunnerStep> _ConnectServer_EnablingVoiceInGame();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdatePlayerPayQuestionDiamondRecord(
        int chapter_id, std::string question_content);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetFreeChapterKey(int storyid, int chapterid, int keyid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerFreeChapterKeyRecord(int storyid, int chapterid,
                                                                             int keyid);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerUseChapterSkipTicket();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateServerUnlimitReplayChapter(int chapter);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerUnlimitReplayChapterRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_GetUnlimitReplayPackageKeyRequirement();

    // ---- story progress, story records, side stories, achievements
    std::shared_ptr<RunnerStep> _ConnectServer_GetStoryChapterState(int story_id);
    std::shared_ptr<RunnerStep> _ConnectServer_GetBranchDivergenceKey();
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerPayQuestionDiamondRecord(int story_id,
                                                                                 int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerSideStoryRecord(int storyid);
    std::shared_ptr<RunnerStep> _ConnectServer_CheckSideStoryUnlockPermission(int ssid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerFragmentInfo(int storyid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerAchievementRecord(int storyid);
    std::shared_ptr<RunnerStep> _ConnectServer_IHR(int story_id, int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_AddUCRecord(int story_id, int chapter_id);
    std::shared_ptr<RunnerStep> _ConnectServer_GetPlayerUnlockStoryRecord(int story_id);
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateFavoravilityRecord(int story_id, std::string fav_data);
    std::shared_ptr<RunnerStep> _ConnectServer_GetFavoravilityRecord();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateWalletData(std::string wal_data);
    std::shared_ptr<RunnerStep> _ConnectServer_GetWalletData();
    std::shared_ptr<RunnerStep> _ConnectServer_UpdateBranchDivergenceKey(int storyid,
                                                                         std::string divergenceString);
    std::shared_ptr<RunnerStep> _ConnectServer_UpdatePlayerQuestionAnsRecord(int story_id, int chapter_id,
                                                                             std::string question_content);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetAchievement(int story_id, int achievementtype,
                                                                    int achievementid);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerUnlockSideStory(int ssid);
    std::shared_ptr<RunnerStep> _ConnectServer_GetSideStoryState(int storyid);
    std::shared_ptr<RunnerStep> _ConnectServer_PlayerGetSideStoryFragment(int ssid, int fragment);
    std::shared_ptr<RunnerStep> _ConnectServer_SetPlayerSideStoryEmptyRecord(int storyid);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Batch {
        ConnectionBatch connections;
        CallBack callBack;
        int index = 0;
        bool closeLoadingAtFinish = true;
        bool quiet = false;
    };

    void enqueue(Batch batch);
    // Gives the steps at each position of the batch one token, shared by the three copies, unless the
    // caller set one.
    void markSteps(ConnectionBatch& batch);
    void startNext();
    engine::Routine RunBatch(Batch batch);
    engine::Routine RunQuiet(Batch batch);
    // Runs steps[from..] with a fresh result each; the position of the first that failed, or -1.
    engine::Routine RunSteps(const StepList& steps, int from, int& failedAt);
    engine::Routine ShowLoadingUI();
    engine::Routine CloseLoadingUI();
    // The error's message; false when the error has none (the failure is retried).
    bool ShowListedError();
    void ShowMaintenanceIfDue();
    void GameRestart();
    // Nothing calls it and it does nothing.
    void _ExtraBeforeLoad() {}
    // Ends every waiting batch with a failed outcome.
    void failQueued();
    void returnToTitle();
    void finished(const CallBack& callBack, bool outcome);

    API_Result _result;
    ConnectionBatch Remain_Methods;
    CallBack _CallBack;
    int Retry_Count = 0;
    Action r;

    std::unique_ptr<RunnerDialogs> dialogs_ = std::make_unique<SceneDialogs>();
    Action accountMoved_;
    ReturnPaths returnPaths_;
    std::deque<Batch> queue_;
    bool running_ = false;
    std::string currentToken_;
    std::uint64_t tokenSalt_ = 0;
    std::uint64_t tokenCount_ = 0;
};

ENGINE_REGISTER_COMPONENT(ConnectionManager);
