/*
 * Turns a scene host's requests into batches of ConnectionManager steps and routes their outcomes
 * back to the host. A wrapper supplies a function that builds the StepList and a reply taking a
 * success flag, then goes through SendBatch, SendOnce or SendStep, which differ in the retry they
 * register and in how the steps are given. Replies that are host members are bound with WhileLives
 * to RequestHost(), since an answer may come after the scene has gone. The two video rewards take
 * another path: PendingRewards keeps them first and then sends them by token.
 */
#include "net/runner/HostRequests.h"

#include "engine/Object.h"
#include "engine/WhileLives.h"
#include "engine/services/StoreProducts.h"
#include "foundation/Common_Valuable.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"
#include "net/runner/PendingRewards.h"
#include "net/runner/SendBatch.h"
#include "net/runner/StorePurchaseSteps.h"

// The step builder is moved into the resending batch because it is needed again after this call
// has returned. It must therefore own what it uses: capture arguments by value, not by reference.
void HostRequests::SendBatch(std::function<StepList(ConnectionManager&)> steps, Done done, bool quiet) {
    SendResendingBatch(who_, RequestHost(), std::move(steps), std::move(done), quiet);
}

void HostRequests::SendOnce(const std::function<StepList(ConnectionManager&)>& steps, Done done,
                            bool quiet) const {
    SendRunnerBatch(who_, steps, {}, std::move(done), quiet);
}

void HostRequests::SendWithRetry(const std::function<StepList(ConnectionManager&)>& steps,
                                 std::function<void()> retry, Done done, bool quiet) const {
    SendRunnerBatch(who_, steps, std::move(retry), std::move(done), quiet);
}

// A null step is handed back as null, and an empty token leaves the step untouched instead of
// overwriting its token with nothing.
std::shared_ptr<RunnerStep> HostRequests::Tokened(std::shared_ptr<RunnerStep> step,
                                                  const std::string& token) {
    if (step && !token.empty()) step->setToken(token);
    return step;
}

void HostRequests::GetPlayerSkinRecordCallback(bool) {}

void HostRequests::GetShopitemlist_Callback(bool success) {
    if (!success) return;
    if (UGUI_Panel_UI_Control* shop = HostShopPanel()) shop->Open();
}

// On success two things start: a separate batch that reads the remaining draws, whose reply resets
// the panel's count, and the reveal. A failed draw does neither, so the panel stays as it was.
void HostRequests::PlayerGetDailyDrawRewardCallback(bool success) {
    if (!success) return;
    Connection_GetPlayerDailyRewardRecords();
    // The reveal does not wait for the new count.
    if (auto* draw = dynamic_cast<RewardPanelOps*>(HostDrawPanel())) draw->ShowRewardVisualEffect();
}

void HostRequests::UpdateRewardCountToRewardPanel(bool success) {
    if (!success) return;
    // The cast gives null both when the host has no draw panel and when its panel does not
    // implement RewardPanelOps, so one test covers both cases.
    if (auto* draw = dynamic_cast<RewardPanelOps*>(HostDrawPanel())) draw->ResetCount();
}

// Fits only steps without parameters. The member pointer is captured by value and applied to the
// ConnectionManager passed in when the batch is built.
void HostRequests::SendStep(std::shared_ptr<RunnerStep> (ConnectionManager::*step)(), Done done) {
    SendBatch([step](ConnectionManager& cm) { return StepList{(cm.*step)()}; }, std::move(done));
}

namespace {

void NoReply(bool) {}
// Only the empty record's success matters.
void SideStoryEmtryRecord(bool) {}

}  // namespace

// ---- story state and unlocks

void HostRequests::Connection_GetPlayerUnlimitReplayChapterRecord(Done act) {
    // One reply covers both steps. The caller's act is handed on as given, without the WhileLives
    // binding the member replies get here, so any lifetime check of its own belongs inside act.
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerUnlimitReplayChapterRecord(),
                            cm._ConnectServer_GetUnlimitReplayPackageKeyRequirement()};
        },
        act);
}

void HostRequests::Connection_CheckDailyDrawFirstAd(Done callback) {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_CheckDailyDrawFirstAd()}; },
              callback);
}

void HostRequests::Connect_UpdateServerDivergenceKey(std::string key) {
    SendBatch(
        [key](ConnectionManager& cm) {
            // The key is stored under the fixed id 1, which _ConnectServer_GetBranchDivergenceKey
            // reads back.
            return StepList{cm._ConnectServer_UpdateBranchDivergenceKey(1, key)};
        },
        NoReply);
}

void HostRequests::Connection_Unlocknewchapter_WithAds(int story_id, int chapter_id) {
    // The [=] copies just the two ids. Using a host member inside this lambda would capture the
    // host's pointer as well and tie the builder to its lifetime.
    SendBatch(
        [=](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UnlocknewChapter_WithAds(story_id, chapter_id)};
        },
        engine::WhileLives(RequestHost(), *this, &HostRequests::UnlockKey_Callback));
}

void HostRequests::Connection_GetPlayerSkinRecord() {
    SendStep(&ConnectionManager::_ConnectServer_GetPlayerSkinRecord,
             engine::WhileLives(RequestHost(), *this, &HostRequests::GetPlayerSkinRecordCallback));
}

// ---- side stories

void HostRequests::Connection_GetPlayerSideStoryRecord() {
    SendOnce(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerSideStoryRecord(1),
                            cm._ConnectServer_GetPlayerFragmentInfo(1),
                            cm._ConnectServer_CheckPlayerStoryState(1)};
        },
        engine::WhileLives(RequestHost(), *this, &HostRequests::GetPlayerSideStoryRecordCallback));
}

void HostRequests::Connection_CheckPlayerSideStoryUnlockPermission(int ssid) {
    SendOnce(
        [ssid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_CheckSideStoryUnlockPermission(ssid)};
        },
        NoReply);
}

void HostRequests::Connection_PlayerUnlockSideStory(int ssid) {
    SendOnce(
        [ssid](ConnectionManager& cm) { return StepList{cm._ConnectServer_PlayerUnlockSideStory(ssid)}; },
        engine::WhileLives(RequestHost(), *this, &HostRequests::PlayerUnlockSideStoryCallback));
}

void HostRequests::Connection_SetSideStoryEmtryRecord(int storyid) {
    SendBatch(
        [storyid](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_SetPlayerSideStoryEmptyRecord(storyid)};
        },
        SideStoryEmtryRecord);
}

void HostRequests::UnlockStoryByPay(int storyid, int chapterid) {
    SendBatch(
        [=](ConnectionManager& cm) { return StepList{cm._ConnectServer_AddUCRecord(storyid, chapterid)}; },
        NoReply);
}

void HostRequests::CheckEvtitemvalid(int EvtID) {
    SendBatch(
        [EvtID](ConnectionManager& cm) { return StepList{cm._ConnectServer_CheckEventItemValid(EvtID)}; },
        NoReply);
}

// ---- shop, card draws and video rewards

void HostRequests::Connection_GetShopitemlist(int story_id) {
    SendBatch(
        [story_id](ConnectionManager& cm) {
            // The language is read while the steps are being built, not when the wrapper is
            // called, so a list built later asks in the language chosen by then. The story id
            // stays the one passed in.
            return StepList{cm._ConnectServer_GetAllShopItemList(
                story_id, static_cast<int>(Common_Valuable::choose_Lan))};
        },
        engine::WhileLives(RequestHost(), *this, &HostRequests::GetShopitemlist_Callback));
}

void HostRequests::Connection_PlayerGetDailyDrawReward() {
    SendOnce([](ConnectionManager& cm) { return StepList{cm._ConnectServer_PlayerGetDailyDrawReward()}; },
             engine::WhileLives(RequestHost(), *this, &HostRequests::PlayerGetDailyDrawRewardCallback));
}

void HostRequests::Connection_GetPlayerDailyRewardRecords() {
    // The empty Done means no follow-up; the other overload tests for it before calling.
    Connection_GetPlayerDailyRewardRecords(Done{});
}

void HostRequests::Connection_GetPlayerDailyRewardRecords(Done then) {
    // Bound before the lambda is made, so the lambda holds the guarded reply and not a bare
    // pointer to the host. The panel is updated first, then the caller's function runs. That one
    // runs on failure too, while the panel update ignores a failure.
    Done counted = engine::WhileLives(RequestHost(), *this, &HostRequests::UpdateRewardCountToRewardPanel);
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetPlayerDailyRewardRemains()}; },
              [counted, then](bool success) {
                  counted(success);
                  if (then) then(success);
              });
}

void HostRequests::Connection_GetAdsKeyDailyRemainsRecord() {
    SendStep(&ConnectionManager::_ConnectServer_GetAdsKeyDailyRemainsRecord, NoReply);
}

void HostRequests::Connection_CheckPlayerPayDraw() {
    SendStep(&ConnectionManager::_ConnectServer_CheckPlayerPayDraw, NoReply);
}

void HostRequests::Connection_GetFiveDrawsByPayment() {
    SendStep(&ConnectionManager::_ConnectServer_GetFiveDrawsByPayment, NoReply);
}

void HostRequests::Connection_GetTenDrawsByPayment() {
    SendStep(&ConnectionManager::_ConnectServer_GetTenDrawsByPayment, NoReply);
}

void HostRequests::Connection_PlayerStorePurchase(engine::StoreOrder order, int shopitemid, Done done) {
    SendBatch(
        [order, shopitemid](ConnectionManager& cm) { return StorePurchaseSteps(cm, order, shopitemid); },
        std::move(done));
}

// The video was watched: its reward is kept before it is sent, so a game stopped before the server
// granted it sends it again (with its token, granted once) at its next start.
void HostRequests::Connection_PlayerGetAdsDiamondReward(int rewardID_num) {
    // Keep must come first, as Send finds the reward by the token Keep returns. This request is
    // kept only with exactly one number: id 3 is kept as {3} and rebuilt as the diamond reward
    // step for 3. Two videos with the same id get a token each, because Keep does not merge video
    // rewards. If Send finds no reward for the token, the reply gets false and nothing is sent.
    PendingRewards::Send(
        PendingRewards::Keep(static_cast<int>(APIRequestFunc::PlayerGetTurntableRewardRecord_V2),
                             {rewardID_num}),
        engine::WhileLives(RequestHost(), *this, &HostRequests::UpdateRewardsFromServer));
}

void HostRequests::Connection_PlayerGetAdsKeyReward() {
    // This request is kept only with an empty argument list; with any number added, Keep would log
    // an error and keep nothing.
    PendingRewards::Send(PendingRewards::Keep(static_cast<int>(APIRequestFunc::PlayerGetAdsKeyRecord), {}),
                         engine::WhileLives(RequestHost(), *this, &HostRequests::UpdateRewardsFromServer));
}
