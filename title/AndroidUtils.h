#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/RuntimePermissions.h"
#include "engine/services/Services.h"

// The device's runtime permissions and its running activity, through the platform's permission
// service.
struct AndroidUtils {
    static constexpr int RUNTIME_PERMISSIONS_MIN_SDK_LEVEL = 23;
    static inline const std::string PERMISSION_WRITE_EXTERNAL_STORAGE =
        "android.permission.WRITE_EXTERNAL_STORAGE";
    static inline const std::string PERMISSION_READ_EXTERNAL_STORAGE =
        "android.permission.READ_EXTERNAL_STORAGE";

    static constexpr const char* ACTION_APPLICATION_DETAILS_SETTINGS =
        "android.settings.APPLICATION_DETAILS_SETTINGS";
    static constexpr const char* CATEGORY_DEFAULT = "android.intent.category.DEFAULT";
    // The class UriFromParts stands in for.
    static constexpr const char* uriclass = "android.net.Uri";
    // Reaches the permission plug-in's service object, which the engine makes on first use and keeps
    // (a test installs its own in its place, so the object itself is never held here).
    static inline engine::RuntimePermissions& (*const m_PermissionService)() = &engine::Services::permissions;

    static int GetSDKLevel();
    static engine::Activity& GetCurrentActivity();
    // The permission plug-in's service, made on first use and kept.
    static engine::RuntimePermissions& GetPermissionsService();
    // Below API level 23 every permission was granted at install.
    static bool RuntimePermissionGranted(std::string_view permission);
    static bool IsPermissionGranted(std::string_view permissionName);
    // The service answers once per permission, through one of the three callbacks.
    static void RequestPermission(const std::string& permissionName, engine::PermissionCallbacks callback);
    static void RequestPermission(std::span<const std::string> permissionNames,
                                  engine::PermissionCallbacks callback);
    // The system settings page of this app, in a new task.
    static void OpenAndroidAppOption();
    // Reads the package name and gives nothing back (the expansion files are not used).
    static void GetObbPath();
    // android.net.Uri.fromParts(scheme, part, no fragment) as text.
    static std::string UriFromParts(std::string_view scheme, std::string_view part);
};
