#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/runner/ConnectionBatch.h"

class ConnectionManager;
class UGUI_Panel_UI_Control;
namespace engine {
class Object;
struct StoreOrder;
}  // namespace engine

// The request wrappers both scene hosts (the title's and the gameplay scene's) have, written once:
// each names its batch's steps and its reply; the batch's retry sends it again while the host lives
// (a few register none). A host keeps only what differs: the replies below, and its wrappers of its
// own.
class HostRequests {
public:
    using Done = std::function<void(bool)>;

    void Connection_GetPlayerUnlimitReplayChapterRecord(Done act);
    void Connection_CheckDailyDrawFirstAd(Done callback);
    // The server keeps one divergence text per story.
    void Connect_UpdateServerDivergenceKey(std::string key);
    void Connection_Unlocknewchapter_WithAds(int story_id, int chapter_id);
    void Connection_GetPlayerSkinRecord();
    // The side stories: the first three register no retry, the earlier action stays. The permission's
    // step hands the answer to the side-story panel.
    void Connection_GetPlayerSideStoryRecord();
    void Connection_CheckPlayerSideStoryUnlockPermission(int ssid);
    void Connection_PlayerUnlockSideStory(int ssid);
    void Connection_SetSideStoryEmtryRecord(int storyid);
    // Wrappers no screen calls: a paid unlock's record, an event item's check.
    void UnlockStoryByPay(int storyid, int chapterid);
    void CheckEvtitemvalid(int EvtID);
    // The shop and the card draws (the daily draw registers no retry).
    void Connection_GetShopitemlist(int story_id);
    void Connection_PlayerGetDailyDrawReward();
    void Connection_GetPlayerDailyRewardRecords();
    // The same, then `then` with the outcome (the older reward panels read their counts from it).
    void Connection_GetPlayerDailyRewardRecords(Done then);
    void Connection_GetAdsKeyDailyRemainsRecord();
    void Connection_CheckPlayerPayDraw();
    void Connection_GetFiveDrawsByPayment();
    void Connection_GetTenDrawsByPayment();
    // A charged store order to the server, the player's currencies, then a draw pack's cards.
    void Connection_PlayerStorePurchase(engine::StoreOrder order, int shopitemid, Done done);
    // A watched video's reward, the day's remaining videos, then the player information.
    void Connection_PlayerGetAdsDiamondReward(int rewardID_num);
    void Connection_PlayerGetAdsKeyReward();

protected:
    // `who` names the host in the log when there is no runner to send through.
    explicit HostRequests(std::string who) : who_(std::move(who)) {}
    virtual ~HostRequests() = default;
    HostRequests(const HostRequests&) = delete;
    HostRequests& operator=(const HostRequests&) = delete;

    // The common course of a wrapper: its steps and its reply, handed to the runner (the quiet one
    // when `quiet`); the runner's retry sends the same batch again while the host lives.
    void SendBatch(std::function<StepList(ConnectionManager&)> steps, Done done, bool quiet = false);
    // The same without a retry of its own: the one registered before stays.
    void SendOnce(const std::function<StepList(ConnectionManager&)>& steps, Done done,
                  bool quiet = false) const;
    // The same with a retry that does something other than send the batch again.
    void SendWithRetry(const std::function<StepList(ConnectionManager&)>& steps, std::function<void()> retry,
                       Done done, bool quiet = false) const;

    // `step` with the caller's token, when it gave one; the runner gives the others theirs.
    static std::shared_ptr<RunnerStep> Tokened(std::shared_ptr<RunnerStep> step, const std::string& token);

    // ---- the host's replies to the batches above; each runs only while the host lives
    virtual void GetPlayerSideStoryRecordCallback(bool success) = 0;
    virtual void PlayerUnlockSideStoryCallback(bool success) = 0;
    virtual void UnlockKey_Callback(bool success) = 0;
    // After a video's reward.
    virtual void UpdateRewardsFromServer(bool success) = 0;
    // A host that shows no skins has nothing to do with the record.
    virtual void GetPlayerSkinRecordCallback(bool success);
    // The host's shop and card-draw panels, which the shop list and the draws fill (null: none).
    virtual UGUI_Panel_UI_Control* HostShopPanel() const = 0;
    virtual UGUI_Panel_UI_Control* HostDrawPanel() const = 0;

private:
    // The host's engine object: while it lives its retries and replies run (the runner may answer
    // after the scene left).
    virtual engine::Object& RequestHost() = 0;
    // The replies both hosts give alike, on their panels.
    void GetShopitemlist_Callback(bool success);
    void PlayerGetDailyDrawRewardCallback(bool success);
    void UpdateRewardCountToRewardPanel(bool success);
    // A batch of the one step `step` makes.
    void SendStep(std::shared_ptr<RunnerStep> (ConnectionManager::*step)(), Done done);

    std::string who_;
};
