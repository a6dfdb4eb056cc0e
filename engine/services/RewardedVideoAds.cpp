#include "engine/services/RewardedVideoAds.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

void postAdEvent(const std::shared_ptr<RewardedVideoAds>& ads, AdEvent event) {
    MainThreadQueue::post([weak = std::weak_ptr<RewardedVideoAds>(ads), event = std::move(event)] {
        auto target = weak.lock();
        if (!target) return;
        switch (event.kind) {
            case AdEvent::Kind::Opened: target->opened.Invoke(); break;
            case AdEvent::Kind::Started: target->started.Invoke(); break;
            case AdEvent::Kind::Ended: target->ended.Invoke(); break;
            case AdEvent::Kind::Rewarded: target->rewarded.Invoke(event.placement); break;
            case AdEvent::Kind::Closed: target->closed.Invoke(); break;
            case AdEvent::Kind::ShowFailed: target->showFailed.Invoke(event.error); break;
            case AdEvent::Kind::AvailabilityChanged: target->availabilityChanged.Invoke(event.available); break;
        }
    });
}

void LocalRewardedVideoAds::init(std::string_view, std::span<const std::string>) {
    Log::info("ads: no provider on this platform");
    postAdEvent(shared_from_this(), AdEvent::availabilityChanged(false));
}

void LocalRewardedVideoAds::showRewardedVideo(std::optional<std::string>) {
    postAdEvent(shared_from_this(), AdEvent::showFailed({509, "no ads provider on this platform"}));
}

std::vector<AdEvent> ScriptedRewardedVideoAds::watchedVideo(std::string placement) {
    return {AdEvent::opened(), AdEvent::started(), AdEvent::ended(),
            AdEvent::rewarded({placement.empty() ? "DefaultRewardedVideo" : placement, "Virtual Item", 1}),
            AdEvent::closed()};
}

void ScriptedRewardedVideoAds::init(std::string_view appKey, std::span<const std::string> adUnits) {
    inits.push_back({std::string(appKey), {adUnits.begin(), adUnits.end()}});
}

void ScriptedRewardedVideoAds::showRewardedVideo(std::optional<std::string> placement) {
    shows.push_back(placement);
    if (throwOnShow) throw std::runtime_error("rewarded video bridge failed");
    const auto events = script ? *script : watchedVideo(placement.value_or(""));
    for (const auto& event : events) send(event);
}

}  // namespace engine
