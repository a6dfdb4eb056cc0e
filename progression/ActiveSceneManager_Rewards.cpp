/*
 * Forwards reward and currency requests to whichever scene manager is in charge, so a shared panel
 * needs no knowledge of the scene it is in. Common_Valuable::inTitleScene picks the side on each
 * call, and nothing is cached between calls. Requests both scenes have go through one HostRequests
 * pointer, while the currency refresh calls a different method on each side.
 */
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "net/runner/HostRequests.h"
#include "progression/ActiveSceneManager.h"
#include "progression/host/TitleHost.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterRequests.h"

namespace {

// Runs `title` on the title's manager or `gameplay` on the chapter host's requests; logs when there is
// none.
template <class T, class G>
void OnManagerInCharge(std::string_view what, T title, G gameplay) {
    // The flag alone decides: in the title scene without a TitleHost the call falls through to the
    // warning and does not try the chapter host.
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* manager = TitleHost::Get()) return title(*manager);
    } else if (ChapterRequests* host = ChapterHost::Requests()) {
        return gameplay(*host);
    }
    engine::Log::warning("rewards: no scene manager to send " + std::string(what));
}

// The manager in charge as the host of the wrappers both scenes have; logs when there is none.
HostRequests* RequestsInCharge(std::string_view what) {
    HostRequests* host = nullptr;
    // The callbacks run before OnManagerInCharge returns, so capturing the local by reference
    // works. With no manager neither runs and host stays null, which the callers test.
    OnManagerInCharge(
        what, [&](TitleHost& t) { host = &t.SceneRequests(); },
        [&](ChapterRequests& g) { host = g.SceneRequests(); });
    return host;
}

}  // namespace

void ActiveSceneManager::GetPlayerDailyRewardRecords(std::function<void(bool)> then) {
    // Without a host the request is dropped and `then` is not called, so a caller can't count on
    // an answer.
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
        "the player information", [](TitleHost& t) { t.RefreshPlayerInformation(); },
        [](ChapterRequests& g) { g.Connect_Get_PlayerInformation(); });
}
