/*
 * Sends the reward and currency requests through whichever scene is running, the title or a
 * chapter. Requests that both scenes share go through the common HostRequests interface, which
 * RequestsInCharge finds; the currency refresh differs between the scenes and is dispatched
 * directly by OnManagerInCharge. When no manager is there, a warning naming the request is logged
 * and nothing is sent.
 */
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "net/runner/HostRequests.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterRequests.h"
#include "title/ActiveSceneManager.h"
#include "title/Title_Manager.h"

namespace {

// Runs `title` on the title's manager or `gameplay` on the chapter host's requests; logs when there is
// none.
template <class T, class G>
void OnManagerInCharge(std::string_view what, T title, G gameplay) {
    // A title scene without a manager falls through to the warning; the chapter host is tried only
    // when the flag is off.
    if (Common_Valuable::inTitleScene) {
        if (Title_Manager* manager = Title_Manager::Share()) return title(*manager);
    } else if (ChapterRequests* host = ChapterHost::Requests()) {
        return gameplay(*host);
    }
    engine::Log::warning("rewards: no scene manager to send " + std::string(what));
}

// The manager in charge as the host of the wrappers both scenes have; logs when there is none.
HostRequests* RequestsInCharge(std::string_view what) {
    HostRequests* host = nullptr;
    // Both functions run before OnManagerInCharge returns, so they can fill the local by
    // reference. With no manager it stays null, which each caller tests before sending.
    OnManagerInCharge(
        what, [&](Title_Manager& t) { host = &t; }, [&](ChapterRequests& g) { host = g.SceneRequests(); });
    return host;
}

}  // namespace

void ActiveSceneManager::GetPlayerDailyRewardRecords(std::function<void(bool)> then) {
    // Without a host `then` is not called at all, not even with false, so a caller must not depend
    // on it to end a wait.
    if (auto* host = RequestsInCharge("the day's remaining draws"))
        host->Connection_GetPlayerDailyRewardRecords(then);
}

void ActiveSceneManager::GetAdsKeyDailyRemainsRecord() {
    if (auto* host = RequestsInCharge("the day's remaining key videos"))
        host->Connection_GetAdsKeyDailyRemainsRecord();
}

void ActiveSceneManager::PlayerGetAdsKeyReward() {
    if (auto* host = RequestsInCharge("the video's key")) host->Connection_PlayerGetAdsKeyReward();
}

void ActiveSceneManager::PlayerGetAdsDiamondReward(int rewardID) {
    if (auto* host = RequestsInCharge("the video's diamonds"))
        host->Connection_PlayerGetAdsDiamondReward(rewardID);
}

void ActiveSceneManager::RefreshCurrencies() {
    OnManagerInCharge(
        "the player information",
        [](Title_Manager& t) {
            // The reply handler holds a Ref instead of a raw pointer, so a reply that arrives
            // after the title's manager is destroyed is dropped by the test inside.
            engine::Ref<Title_Manager> self(&t);
            t.Connect_GetPlayerInformation(
                [self](bool ok) {
                    if (self) self->GetPlayerInformation_CallBack(ok);
                },
                -1);
        },
        [](ChapterRequests& g) { g.Connect_Get_PlayerInformation(); });
}
