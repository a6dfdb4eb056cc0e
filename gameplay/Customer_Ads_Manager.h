#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/services/Signal.h"

namespace engine {
struct AdPlacementInfo;
struct AdError;
}  // namespace engine

// The game's one wrapper over the rewarded-video service: shows a video for a placement and runs
// the caller's reward once when a watched video closes; otherwise a numbered "Ad_NoShow_Text" box
// whose OK runs the caller's failure action. The first instance found or awoken serves the whole run
// and is kept across scene loads; a later copy destroys itself.
class Customer_Ads_Manager : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static Customer_Ads_Manager* Share();
    static void Reset_Share();
    static bool success_to_see_Ads() { return successToSee_; }

    // The service's app key, a setting of the scene.
    std::string appKey = "0a1b2c3d";
    bool rewardfail = false;
    Action RewardAction;
    Action FailedAction;
    int retry_time = 5;

    void IronSource_InitRewardedVideo();
    // `retry` is not used; `placementname` "" is the service's default placement.
    void Play_IronSource_RewardedVideo(int retry, Action action, std::string placementname,
                                       Action failedAction);
    void DoRewardAction();
    // A video asked for is on screen (shown, not yet closed or failed).
    bool VideoOnScreen() const { return onScreen_; }
    // A developer aid: the mediation adapters' debug output on, and the service's integration check.
    void CheckMediationDebug();

    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const engine::AdPlacementInfo& placement);
    void RewardedVideoAdShowFailedEvent(const engine::AdError& error);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void reflect(engine::Reflector& r) override;

private:
    // An OK box of "Ad_NoShow_Text" with `code`; its OK runs `then`.
    void ShowNoVideo(std::string_view code, Action then);

    static inline bool successToSee_ = false;
    bool onScreen_ = false;
    std::vector<std::uint64_t> subscriptions_;
};

ENGINE_REGISTER_COMPONENT(Customer_Ads_Manager);
