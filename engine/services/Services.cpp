/*
 * Keeps one slot for each outside service in a single shared record, and hands out whatever the
 * slot holds. A getter fills an empty slot with the local default, while a setter replaces the
 * content. Both also ask for the pump that delivers posted answers.
 */
#include "engine/services/Services.h"

#include "engine/services/ServicePump.h"

namespace engine {
namespace {

struct Installed {
    std::shared_ptr<RewardedVideoAds> ads;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<SocialLogin> socialLogin;
    std::shared_ptr<StoreProducts> store;
    std::shared_ptr<RuntimePermissions> permissions;
    std::shared_ptr<Vibration> vibration;
};

// Built on the first call, so a service may be used during static initialisation elsewhere without
// depending on the order of files.
Installed& installed() {
    static Installed instance;
    return instance;
}

template <class Local, class Base>
Base& orLocal(std::shared_ptr<Base>& slot) {
    // Asked on every access, not just when the slot is filled: a service may be created before an
    // engine is running, and the pump is then added by a later access.
    ServicePump::ensure();
    if (!slot) slot = std::make_shared<Local>();
    return *slot;
}

}  // namespace

RewardedVideoAds& Services::ads() { return orLocal<LocalRewardedVideoAds>(installed().ads); }
Analytics& Services::analytics() { return orLocal<LocalAnalytics>(installed().analytics); }
LocalNotifications& Services::notifications() {
    return orLocal<LocalNotificationsInMemory>(installed().notifications);
}
SocialLogin& Services::socialLogin() { return orLocal<StandInSocialLogin>(installed().socialLogin); }
StoreProducts& Services::store() { return orLocal<LocalStoreProducts>(installed().store); }
RuntimePermissions& Services::permissions() {
    return orLocal<LocalRuntimePermissions>(installed().permissions);
}
Vibration& Services::vibration() { return orLocal<RecordedVibration>(installed().vibration); }

template <class Base>
void install(std::shared_ptr<Base>& slot, std::shared_ptr<Base> service) {
    ServicePump::ensure();
    // A null service empties the slot, and the next getter call builds the local default.
    // References handed out earlier don't keep the old service alive.
    slot = std::move(service);
}

void Services::setAds(std::shared_ptr<RewardedVideoAds> s) { install(installed().ads, std::move(s)); }
void Services::setAnalytics(std::shared_ptr<Analytics> s) { install(installed().analytics, std::move(s)); }
void Services::setNotifications(std::shared_ptr<LocalNotifications> s) {
    install(installed().notifications, std::move(s));
}
void Services::setSocialLogin(std::shared_ptr<SocialLogin> s) {
    install(installed().socialLogin, std::move(s));
}
void Services::setStore(std::shared_ptr<StoreProducts> s) { install(installed().store, std::move(s)); }
void Services::setPermissions(std::shared_ptr<RuntimePermissions> s) {
    install(installed().permissions, std::move(s));
}
void Services::setVibration(std::shared_ptr<Vibration> s) { install(installed().vibration, std::move(s)); }

void Services::resetAll() {
    installed() = Installed{};
    // The modes are static and outlive the instances dropped above, so new defaults would
    // otherwise start in the mode last set.
    LocalRewardedVideoAds::mode = LocalRewardedVideoAds::Mode::Watch;
    LocalStoreProducts::mode = LocalStoreProducts::Mode::Buy;
}

}  // namespace engine
