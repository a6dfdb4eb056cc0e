#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/RuntimePermissions.h"

// The device's runtime permissions, through the platform's permission service.
struct AndroidUtils {
    static constexpr int RUNTIME_PERMISSIONS_MIN_SDK_LEVEL = 23;
    static inline const std::string PERMISSION_WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
    static inline const std::string PERMISSION_READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";

    static int GetSDKLevel();
    // Below API level 23 every permission was granted at install.
    static bool RuntimePermissionGranted(std::string_view permission);
    static bool IsPermissionGranted(std::string_view permissionName);
    // The service answers once per permission, through one of the three callbacks.
    static void RequestPermission(const std::string& permissionName, engine::PermissionCallbacks callback);
    static void RequestPermission(std::span<const std::string> permissionNames, engine::PermissionCallbacks callback);
    // The system settings page of this app.
    static void OpenAndroidAppOption();
};
