// The title's request wrappers of the seven-day reward and the free key, and its reply to the video
// rewards.
#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "foundation/Common_Valuable.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/runner/ConnectionManager.h"
#include "title/Title_Manager.h"

// ---- wrappers

void Title_Manager::ServerGetPlayerDailyAdRewardRecord(CallBack callback) {
    // A record already loaded is not requested again. This path ends in
    // ServerGetDailyAdRewardRecordCallback, which opens the panel, and the callback passed in is
    // not run. A panel that is missing or of another type counts as not loaded and sends the
    // request.
    auto* sevenDays = dynamic_cast<SevenDaysPanelOps*>(SevenDayAdReward_Panel.get());
    if (sevenDays && sevenDays->recordLoaded) {
        ServerGetDailyAdRewardRecordCallback(true);
        return;
    }
    // Its retry asks the panel again: a record loaded meanwhile opens it at once.
    SendWithRetry(
        [](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetPlayerDailyAdRewardRecord()}; },
        engine::WhileLives(*this,
                           [callback](Title_Manager& t) { t.ServerGetPlayerDailyAdRewardRecord(callback); }),
        callback);
}

void Title_Manager::ServerPlayerGetDailyAdReward() {
    // The player information follows the claim in the same batch, so the wallet is reread before
    // the completion asks for the reward record.
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_PlayerGetDailyAdReward(),
                            cm._ConnectServer_Get_PlayerInformation(-1)};
        },
        engine::WhileLives(*this, &Title_Manager::ServerPlayerGetDailyAdRewardCallback));
}

void Title_Manager::Connection_GetFreeKeyUsageRecord(CallBack callback) {
    // A retry does not repeat this request by itself: it logs in again, and the login batch
    // includes the free-key record.
    SendWithRetry(
        [](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetGoldFreeKeyUsageRecord()}; },
        engine::WhileLives(*this, [](Title_Manager& t) { t.Connect_Login(); }), std::move(callback), true);
}

// ---- completions

void Title_Manager::UpdateRewardsFromServer(bool success) {
    if (!success) return;
    // The assets are redrawn first from what has already arrived; the daily records come with a
    // request of their own.
    UpdateAssetUI();
    Connection_GetPlayerDailyRewardRecords();
}

void Title_Manager::ServerGetDailyAdRewardRecordCallback(bool success) {
    if (!success) return;
    // Runs both as a reply and directly from the loaded-record path above, so it relies on nothing
    // from a request.
    if (!SevenDayAdReward_Panel) return NotPartOfTheGameYet("the seven-day reward");
    SetCurrentUI(SevenDayAdReward_Panel.get());
    previousUI_Panel = MainTitle_Panel;
    SevenDayAdReward_Panel->Open();
}

void Title_Manager::ServerPlayerGetDailyAdRewardCallback(bool success) {
    if (!success) return;
    auto* sevenDays = dynamic_cast<SevenDaysPanelOps*>(SevenDayAdReward_Panel.get());
    if (!sevenDays) return NotPartOfTheGameYet("the seven-day reward");
    // The cast pointer is captured as a plain pointer and says nothing about whether the panel
    // still exists. This Ref to the same object does, so the lambda must test owner before it
    // touches sevenDays.
    engine::Ref<UGUI_Panel_UI_Control> owner = SevenDayAdReward_Panel;
    ServerGetPlayerDailyAdRewardRecord([owner, sevenDays](bool read) {
        if (owner) sevenDays->WatchedAdCallback(read);
    });
}
