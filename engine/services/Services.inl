#pragma once

#include <type_traits>

#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/RewardedVideoAds.h"
#include "engine/services/RuntimePermissions.h"
#include "engine/services/SocialLogin.h"
#include "engine/services/StoreProducts.h"
#include "engine/services/Vibration.h"

namespace engine {

template <class T>
std::shared_ptr<T> Services::installDouble() {
    auto service = std::make_shared<T>();
    if constexpr (std::is_base_of_v<RewardedVideoAds, T>)
        setAds(service);
    else if constexpr (std::is_base_of_v<Analytics, T>)
        setAnalytics(service);
    else if constexpr (std::is_base_of_v<LocalNotifications, T>)
        setNotifications(service);
    else if constexpr (std::is_base_of_v<SocialLogin, T>)
        setSocialLogin(service);
    else if constexpr (std::is_base_of_v<StoreProducts, T>)
        setStore(service);
    else if constexpr (std::is_base_of_v<RuntimePermissions, T>)
        setPermissions(service);
    else if constexpr (std::is_base_of_v<Vibration, T>)
        setVibration(service);
    else
        static_assert(sizeof(T) == 0, "not a service");
    return service;
}

}  // namespace engine
