#pragma once

#include <memory>

namespace engine {

class RewardedVideoAds;
class Analytics;
class LocalNotifications;
class SocialLogin;
class StoreProducts;
class RuntimePermissions;
class Vibration;

// The outside services the running game talks to. Each starts as its local default; tests (and a
// real platform layer) install their own; installing none restores the local default. Answers and
// events come back on the main thread, before Update of the frame after they were posted (without a
// running engine, whoever drives the loop calls MainThreadQueue::drain).
class Services {
public:
    static RewardedVideoAds& ads();
    static Analytics& analytics();
    static LocalNotifications& notifications();
    static SocialLogin& socialLogin();
    static StoreProducts& store();
    static RuntimePermissions& permissions();
    static Vibration& vibration();

    static void setAds(std::shared_ptr<RewardedVideoAds> service);
    static void setAnalytics(std::shared_ptr<Analytics> service);
    static void setNotifications(std::shared_ptr<LocalNotifications> service);
    static void setSocialLogin(std::shared_ptr<SocialLogin> service);
    static void setStore(std::shared_ptr<StoreProducts> service);
    static void setPermissions(std::shared_ptr<RuntimePermissions> service);
    static void setVibration(std::shared_ptr<Vibration> service);

    // Every service back to its local default.
    static void resetAll();

    // Installs a fresh double of `T` for the service it implements and returns it.
    template <class T>
    static std::shared_ptr<T> installDouble();
};

}  // namespace engine

#include "engine/services/Services.inl"
