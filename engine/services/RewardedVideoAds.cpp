/*
 * Delivers the events of rewarded videos to their listeners. postAdEvent queues an event and
 * raises it when the main thread drains the queue, so a listener does not run inside the call that
 * posted it. LocalRewardedVideoAds plays a pretend video: it posts the opening events at once and
 * leaves the rest to PlayUntil, which waits on the game clock. ScriptedRewardedVideoAds records
 * its calls and sends a prepared list of events.
 */
#include "engine/services/RewardedVideoAds.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

void postAdEvent(const std::shared_ptr<RewardedVideoAds>& ads, AdEvent event) {
    // The weak pointer lets the ads object go away while events are queued, and those events are
    // then dropped. Once locked, it stays alive until its listeners have returned.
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
            case AdEvent::Kind::AvailabilityChanged:
                target->availabilityChanged.Invoke(event.available);
                break;
        }
    });
}

namespace {

// Raises the rest of a shown video once the game clock reaches `end`, checking once a frame.
void PlayUntil(std::weak_ptr<RewardedVideoAds> ads, float end, std::vector<AdEvent> rest) {
    MainThreadQueue::post([ads = std::move(ads), end, rest = std::move(rest)]() mutable {
        auto target = ads.lock();
        if (!target) return;
        // Work posted during a drain waits for the next one, so this checks once per drain instead
        // of looping. While the game clock stands still, the video does not end.
        if (Time::time() < end) return PlayUntil(std::move(ads), end, std::move(rest));
        for (auto& event : rest) postAdEvent(target, std::move(event));
    });
}

}  // namespace

void LocalRewardedVideoAds::init(std::string_view, std::span<const std::string>) {
    postAdEvent(shared_from_this(), AdEvent::availabilityChanged(mode != Mode::None));
}

void LocalRewardedVideoAds::showRewardedVideo(std::optional<std::string> placement) {
    // Needs the object to be owned by a shared_ptr; otherwise shared_from_this throws.
    auto self = shared_from_this();
    if (mode == Mode::None || mode == Mode::Fail) {
        postAdEvent(self, AdEvent::showFailed({509, "no video to show"}));
        return;
    }
    Log::info("ads: the stand-in plays a video of " + placement.value_or("the default placement"));
    postAdEvent(self, AdEvent::opened());
    postAdEvent(self, AdEvent::started());
    std::vector<AdEvent> rest;
    // Watch gives opened, started, ended, rewarded, closed. Any other mode that gets this far
    // skips ended and rewarded, so the video closes without a reward.
    if (mode == Mode::Watch) {
        rest.push_back(AdEvent::ended());
        rest.push_back(AdEvent::rewarded({placement.value_or("DefaultRewardedVideo"), "Virtual Item", 1}));
    }
    rest.push_back(AdEvent::closed());
    // Shown at game time 10 with a length of 5, the rest is posted by the first drain at 15 or
    // later and raised by the drain after it.
    PlayUntil(self, Time::time() + length, std::move(rest));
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
    // Recorded before the throw, so a failed show is still listed.
    shows.push_back(placement);
    if (throwOnShow) throw std::runtime_error("rewarded video bridge failed");
    // A script that is set but empty sends no events; only an unset one falls back to a fully
    // watched video.
    const auto events = script ? *script : watchedVideo(placement.value_or(""));
    for (const auto& event : events) send(event);
}

}  // namespace engine
