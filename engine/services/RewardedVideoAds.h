#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Signal.h"

namespace engine {

struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
    std::string toString() const { return "code: " + std::to_string(code) + ", description: " + description; }
};

// A rewarded-video ads provider. Its events always arrive on the main thread, between frames
// (through MainThreadQueue), never inside the call that caused them.
class RewardedVideoAds : public std::enable_shared_from_this<RewardedVideoAds> {
public:
    virtual ~RewardedVideoAds() = default;

    virtual void init(std::string_view appKey, std::span<const std::string> adUnits) = 0;
    virtual bool isInterstitialReady() = 0;
    virtual bool isRewardedVideoAvailable() = 0;
    // No placement shows the provider's default placement.
    virtual void showRewardedVideo(std::optional<std::string> placement) = 0;
    virtual void onApplicationPause(bool paused) = 0;
    virtual void setAdaptersDebug(bool) {}
    virtual void validateIntegration() {}

    Signal<> opened;
    Signal<> started;
    Signal<> ended;
    Signal<const AdPlacementInfo&> rewarded;
    Signal<> closed;
    Signal<const AdError&> showFailed;
    Signal<bool> availabilityChanged;
};

// One event as a provider sends it; used to script the test double.
struct AdEvent {
    enum class Kind { Opened, Started, Ended, Rewarded, Closed, ShowFailed, AvailabilityChanged };
    Kind kind = Kind::Opened;
    AdPlacementInfo placement;
    AdError error;
    bool available = false;

    static AdEvent of(Kind kind) {
        AdEvent e;
        e.kind = kind;
        return e;
    }
    static AdEvent opened() { return of(Kind::Opened); }
    static AdEvent started() { return of(Kind::Started); }
    static AdEvent ended() { return of(Kind::Ended); }
    static AdEvent rewarded(AdPlacementInfo info) {
        auto e = of(Kind::Rewarded);
        e.placement = std::move(info);
        return e;
    }
    static AdEvent closed() { return of(Kind::Closed); }
    static AdEvent showFailed(AdError error) {
        auto e = of(Kind::ShowFailed);
        e.error = std::move(error);
        return e;
    }
    static AdEvent availabilityChanged(bool available) {
        auto e = of(Kind::AvailabilityChanged);
        e.available = available;
        return e;
    }
};

// Posts `event` to the main thread, to be raised on `ads` if it still exists then.
void postAdEvent(const std::shared_ptr<RewardedVideoAds>& ads, AdEvent event);

// The video stand-in of a machine without an ads provider: a shown video plays on the game clock
// as a provider's would (opened, started, after `length` seconds ended, rewarded, closed), or as
// the mode says: skip closes it at the end unwatched, fail reports the show failed, none has no
// video available.
class LocalRewardedVideoAds final : public RewardedVideoAds {
public:
    enum class Mode { Watch, Skip, Fail, None };
    static inline Mode mode = Mode::Watch;
    static inline float length = 5.0f;

    void init(std::string_view appKey, std::span<const std::string> adUnits) override;
    bool isInterstitialReady() override { return false; }
    bool isRewardedVideoAvailable() override { return mode != Mode::None; }
    void showRewardedVideo(std::optional<std::string> placement) override;
    void onApplicationPause(bool) override {}
};

// Test double: says what it is told, records what it was asked, and sends the scripted events.
class ScriptedRewardedVideoAds final : public RewardedVideoAds {
public:
    struct InitCall {
        std::string appKey;
        std::vector<std::string> adUnits;
    };

    // A watched video: opened, started, ended, rewarded, closed.
    static std::vector<AdEvent> watchedVideo(std::string placement = "");

    bool available = true;
    bool interstitialReady = false;
    // A show throws, as a provider's broken bridge would.
    bool throwOnShow = false;
    // Sent after each show, in this order; defaults to watchedVideo() of the shown placement.
    std::optional<std::vector<AdEvent>> script;

    std::vector<InitCall> inits;
    std::vector<std::optional<std::string>> shows;
    std::vector<bool> pauses;

    void init(std::string_view appKey, std::span<const std::string> adUnits) override;
    bool isInterstitialReady() override { return interstitialReady; }
    bool isRewardedVideoAvailable() override { return available; }
    void showRewardedVideo(std::optional<std::string> placement) override;
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }

    // Sends any event at any time (delivered on the next main-thread drain).
    void send(AdEvent event) { postAdEvent(shared_from_this(), std::move(event)); }
};

}  // namespace engine
