#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "title/ActiveSceneManager.h"
#include "title/Title_Manager.h"

namespace {

// Runs `title` or `gameplay` on the manager in charge; logs when there is none.
template <class T, class G>
void OnManagerInCharge(std::string_view what, T title, G gameplay) {
    if (Common_Valuable::inTitleScene) {
        if (Title_Manager* manager = Title_Manager::Share()) return title(*manager);
    } else if (GamePlay_Manager* host = GamePlay_Manager::Share()) {
        return gameplay(*host);
    }
    engine::Log::warning("rewards: no scene manager to send " + std::string(what));
}

}  // namespace

void ActiveSceneManager::GetPlayerDailyRewardRecords(std::function<void(bool)> then) {
    OnManagerInCharge(
        "the day's remaining draws",
        [&](Title_Manager& t) { t.Connection_GetPlayerDailyRewardRecords(then); },
        [&](GamePlay_Manager& g) { g.Connection_GetPlayerDailyRewardRecords(then); });
}

void ActiveSceneManager::GetAdsKeyDailyRemainsRecord() {
    OnManagerInCharge(
        "the day's remaining key videos",
        [](Title_Manager& t) { t.Connection_GetAdsKeyDailyRemainsRecord(); },
        [](GamePlay_Manager& g) { g.Connection_GetAdsKeyDailyRemainsRecord(); });
}

void ActiveSceneManager::PlayerGetAdsKeyReward() {
    OnManagerInCharge(
        "the video's key", [](Title_Manager& t) { t.Connection_PlayerGetAdsKeyReward(); },
        [](GamePlay_Manager& g) { g.Connection_PlayerGetAdsKeyReward(); });
}

void ActiveSceneManager::PlayerGetAdsDiamondReward(int rewardID) {
    OnManagerInCharge(
        "the video's diamonds",
        [rewardID](Title_Manager& t) { t.Connection_PlayerGetAdsDiamondReward(rewardID); },
        [rewardID](GamePlay_Manager& g) { g.Connection_PlayerGetAdsDiamondReward(rewardID); });
}

void ActiveSceneManager::RefreshCurrencies() {
    OnManagerInCharge(
        "the player information",
        [](Title_Manager& t) {
            engine::Ref<Title_Manager> self(&t);
            t.Connect_GetPlayerInformation(
                [self](bool ok) {
                    if (self) self->GetPlayerInformation_CallBack(ok);
                },
                -1);
        },
        [](GamePlay_Manager& g) { g.Connect_Get_PlayerInformation(); });
}
