/*
 * Plays rewarded videos and reports the outcome through two stored callbacks, one for a reward and
 * one for a failure. Play_IronSource_RewardedVideo stores them and starts the video; the service's
 * events then set successToSee_, and the closed event reads it to choose between the reward and an
 * error message. The countdown timer is paused when a video opens and resumed when it closes.
 * Events arrive only between OnEnable, which subscribes, and OnDisable, which removes the same
 * listeners by position.
 */
#include "gameplay/Customer_Ads_Manager.h"

#include <array>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LoadingMessageBox.h"
#include "foundation/MessageBox.h"
#include "foundation/RunInstance.h"
#include "story/scene/TimerHandler.h"

namespace {

using AltDebug::Debug;

const std::array<std::string, 1> kAdUnits{"rewardedvideo"};

// The code goes straight after the localized text and tells the cases apart: ":E01" the show
// failed, ":E02" starting it threw, ":E03" no video was available, ":E04" it closed without
// counting as seen.
std::string NoVideoText(std::string_view code) {
    return Common_Valuable::GetTextByKey("Ad_NoShow_Text") + std::string(code);
}

}  // namespace

Customer_Ads_Manager* Customer_Ads_Manager::Share() { return RunInstance<Customer_Ads_Manager>::Share(); }

void Customer_Ads_Manager::Reset_Share() { RunInstance<Customer_Ads_Manager>::Forget(); }

// Only an enabled wrapper hears the service, so the first one stays for the whole run.
void Customer_Ads_Manager::Awake() {
    RunInstance<Customer_Ads_Manager>::Claim(*this, "Customer_Ads_Manager");
}

void Customer_Ads_Manager::IronSource_InitRewardedVideo() {
    auto& ads = engine::Services::ads();
    if (ads.isInterstitialReady()) return;
    ads.init(appKey, kAdUnits);
}

void Customer_Ads_Manager::Play_IronSource_RewardedVideo(int /*retry*/, Action action,
                                                         std::string placementname, Action failedAction) {
    auto& ads = engine::Services::ads();
    // This exit comes before the stored callbacks and flags are touched. The failure callback goes
    // to the box, or runs at once if there is no box.
    if (!ads.isRewardedVideoAvailable()) {
        IronSource_InitRewardedVideo();
        if (MessageBox* box = MessageBox::Share())
            box->Show(MessageBoxType::None, NoVideoText(":E03"), std::move(failedAction));
        else if (failedAction)
            failedAction();
        return;
    }
    // Reset for each showing, or a video seen earlier would earn the reward for one closed early.
    successToSee_ = false;
    RewardAction = std::move(action);
    // Copied, not moved: the catch block below still needs the parameter for its own message.
    FailedAction = failedAction;
    if (LoadingMessageBox* loading = LoadingMessageBox::Share()) loading->Close();
    Debug::Log("Play_IronSource_RewardedVideo");
    // Set before the call, so that an event raised inside it finds the flag up; the catch block
    // takes it back.
    onScreen_ = true;
    try {
        // An empty name is passed as no placement at all, not as a placement with an empty name.
        ads.showRewardedVideo(placementname.empty() ? std::nullopt
                                                    : std::optional<std::string>(placementname));
    } catch (const std::exception& error) {
        engine::Log::error(std::string("rewarded video: ") + error.what());
        onScreen_ = false;
        IronSource_InitRewardedVideo();
        // The caller's failure step runs before the countdown resumes, and both wait for the
        // message box when there is one.
        ShowNoVideo(":E02", [failed = std::move(failedAction)] {
            if (failed) failed();
            if (TimerHandler* timer = TimerHandler::Share()) timer->resume_timer();
        });
    }
}

void Customer_Ads_Manager::DoRewardAction() {
    if (!RewardAction) return;
    // Moved out and cleared before the call, so one showing pays once. It also lets the reward
    // start another video: the callback stored by that new showing is not wiped afterwards.
    Action reward = std::move(RewardAction);
    RewardAction = nullptr;
    reward();
}

void Customer_Ads_Manager::CheckMediationDebug() {
    auto& ads = engine::Services::ads();
    ads.setAdaptersDebug(true);
    ads.validateIntegration();
}

void Customer_Ads_Manager::ShowNoVideo(std::string_view code, Action then) {
    if (MessageBox* box = MessageBox::Share()) {
        box->Show(MessageBoxType::OK, NoVideoText(code), std::move(then));
        return;
    }
    engine::Log::warning("rewarded video: no message box to say " + NoVideoText(code));
    // With no box to wait for, the follow-up runs right away, so the caller is not left hanging.
    if (then) then();
}

void Customer_Ads_Manager::RewardedVideoAdOpenedEvent() {
    Debug::Log("RewardedVideoAdOpenedEvent");
    if (TimerHandler* timer = TimerHandler::Share()) timer->pause_timer();
    // After a failed show the error box may still be open; a video that does open closes it. Boxes
    // are left alone when rewardfail is not set.
    if (MessageBox* box = MessageBox::Share(); box && rewardfail && box->IsOpen()) box->Close();
    rewardfail = false;
}

void Customer_Ads_Manager::RewardedVideoAdStartedEvent() { Debug::Log("RewardedVideoAdStartedEvent"); }

void Customer_Ads_Manager::RewardedVideoAdEndedEvent() {
    Debug::Log("RewardedVideoAdEndedEvent");
    // Reaching the end counts as seen just as the rewarded event does; either one is enough for
    // the closed event to pay out.
    successToSee_ = true;
}

void Customer_Ads_Manager::RewardedVideoAdRewardedEvent(const engine::AdPlacementInfo& placement) {
    Debug::Log("RewardedVideoAdRewardedEvent: " + placement.placementName + ";" + placement.rewardName + ";" +
               std::to_string(placement.rewardAmount));
    successToSee_ = true;
}

void Customer_Ads_Manager::RewardedVideoAdClosedEvent() {
    Debug::Log("RewardedVideoAdClosedEvent");
    onScreen_ = false;
    if (TimerHandler* timer = TimerHandler::Share()) timer->resume_timer();
    IronSource_InitRewardedVideo();
    // The outcome is settled only here, once the video is gone, so the reward does not run behind
    // it.
    if (successToSee_) {
        Debug::Log("success_to_see");
        DoRewardAction();
    } else {
        ShowNoVideo(":E04", FailedAction);
    }
}

void Customer_Ads_Manager::RewardedVideoAdShowFailedEvent(const engine::AdError& error) {
    Debug::Log("RewardedVideoAdShowFailedEvent: " + error.toString());
    rewardfail = true;
    onScreen_ = false;
    // No opened event paused the countdown, so it is left as it is.
    ShowNoVideo(":E01", FailedAction);
}

void Customer_Ads_Manager::RewardedVideoAvailabilityChangedEvent(bool available) {
    Debug::Log(std::string("RewardedVideoAvailabilityChangedEvent:") + (available ? "true" : "false"));
}

void Customer_Ads_Manager::OnEnable() {
    auto& ads = engine::Services::ads();
    engine::Ref<Customer_Ads_Manager> self(this);
    // Wraps a handler without arguments into a listener that does nothing once this object is
    // gone. The events that carry an argument need their own lambdas below.
    auto call = [self](void (Customer_Ads_Manager::*handler)()) {
        return [self, handler] {
            if (self) ((*self).*handler)();
        };
    };
    // The order is a contract with OnDisable, which removes by index: opened is 0 and
    // availabilityChanged is 6. A new event has to be added at the same place in both.
    subscriptions_ = {
        ads.opened.AddListener(call(&Customer_Ads_Manager::RewardedVideoAdOpenedEvent)),
        ads.started.AddListener(call(&Customer_Ads_Manager::RewardedVideoAdStartedEvent)),
        ads.ended.AddListener(call(&Customer_Ads_Manager::RewardedVideoAdEndedEvent)),
        ads.closed.AddListener(call(&Customer_Ads_Manager::RewardedVideoAdClosedEvent)),
        ads.rewarded.AddListener([self](const engine::AdPlacementInfo& p) {
            if (self) self->RewardedVideoAdRewardedEvent(p);
        }),
        ads.showFailed.AddListener([self](const engine::AdError& e) {
            if (self) self->RewardedVideoAdShowFailedEvent(e);
        }),
        ads.availabilityChanged.AddListener([self](bool available) {
            if (self) self->RewardedVideoAvailabilityChangedEvent(available);
        }),
    };
}

void Customer_Ads_Manager::OnDisable() {
    // An empty list means nothing is subscribed; without this return the fixed indices below would
    // read past its end.
    if (subscriptions_.empty()) return;
    auto& ads = engine::Services::ads();
    ads.opened.RemoveListener(subscriptions_[0]);
    ads.started.RemoveListener(subscriptions_[1]);
    ads.ended.RemoveListener(subscriptions_[2]);
    ads.closed.RemoveListener(subscriptions_[3]);
    ads.rewarded.RemoveListener(subscriptions_[4]);
    ads.showFailed.RemoveListener(subscriptions_[5]);
    ads.availabilityChanged.RemoveListener(subscriptions_[6]);
    subscriptions_.clear();
}

// Counterpart of the claim made in Awake.
void Customer_Ads_Manager::OnDestroy() { RunInstance<Customer_Ads_Manager>::Release(*this); }

void Customer_Ads_Manager::OnApplicationPause(bool paused) {
    engine::Services::ads().onApplicationPause(paused);
}

void Customer_Ads_Manager::reflect(engine::Reflector& r) {
    r("appKey", appKey);
    r("retry_time", retry_time);
}
