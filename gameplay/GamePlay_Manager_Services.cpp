// What the dialogue and the scene switcher ask of the host beyond the HUD, the media and the camera
// effects: the switch state; and the outside services the story starts.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/PendingRewards.h"
#include "story/ChapterPlayLinks.h"

bool GamePlay_Manager::SceneChangeRunning() const { return ChapterPlayLinks::SceneChanging(); }

void GamePlay_Manager::PlayRewardedVideo(std::string placement, std::function<void()> watched,
                                         std::function<void()> failed) {
    Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    if (!ads) {
        engine::Log::warning("rewarded video '" + placement +
                             "': no rewarded-video wrapper in the scene; no video");
        if (failed) failed();
        return;
    }
    ads->Play_IronSource_RewardedVideo(0, std::move(watched), std::move(placement), std::move(failed));
}

void GamePlay_Manager::Connection_PlayerGetSideStoryFragment(int sidestory, int fragment) {
    PendingRewards::Send(PendingRewards::Keep(static_cast<int>(APIRequestFunc::PlayerGetSideStoryFragment),
                                              {sidestory, fragment}));
}
