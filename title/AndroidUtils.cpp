/*
 * Answers permission questions and opens the app's system settings page by way of the engine's
 * permission service. Every call fetches the service again through GetPermissionsService, so a
 * replacement installed in between is picked up at once, and the activity comes from that same
 * service.
 */
#include "title/AndroidUtils.h"

int AndroidUtils::GetSDKLevel() { return GetPermissionsService().sdkLevel(); }

engine::RuntimePermissions& AndroidUtils::GetPermissionsService() { return m_PermissionService(); }

engine::Activity& AndroidUtils::GetCurrentActivity() { return GetPermissionsService().currentActivity(); }

bool AndroidUtils::RuntimePermissionGranted(std::string_view permission) {
    // Level 22 returns true here without asking the service; from level 23 on the service decides.
    if (GetSDKLevel() < RUNTIME_PERMISSIONS_MIN_SDK_LEVEL) return true;
    return GetPermissionsService().isGranted(permission);
}

bool AndroidUtils::IsPermissionGranted(std::string_view permissionName) {
    // Unlike RuntimePermissionGranted, this asks the service at every API level.
    return GetPermissionsService().isGranted(permissionName);
}

void AndroidUtils::RequestPermission(const std::string& permissionName,
                                     engine::PermissionCallbacks callback) {
    // Wraps the caller's string as a list of one without copying it, so the span is good only
    // while that string lives.
    RequestPermission(std::span<const std::string>(&permissionName, 1), std::move(callback));
}

void AndroidUtils::RequestPermission(std::span<const std::string> permissionNames,
                                     engine::PermissionCallbacks callback) {
    GetPermissionsService().request(permissionNames, std::move(callback));
}

std::string AndroidUtils::UriFromParts(std::string_view scheme, std::string_view part) {
    return std::string(scheme) + ":" + std::string(part);
}

void AndroidUtils::OpenAndroidAppOption() {
    engine::Activity& activity = GetCurrentActivity();
    engine::Intent intent;
    intent.action = ACTION_APPLICATION_DETAILS_SETTINGS;
    // Gives "package:" followed by the package name, which tells the settings app whose page to
    // show.
    intent.data = UriFromParts("package", activity.getPackageName());
    intent.categories.push_back(CATEGORY_DEFAULT);
    intent.flags = engine::Intent::FLAG_ACTIVITY_NEW_TASK;
    activity.startActivity(intent);
}

void AndroidUtils::GetObbPath() {
    [[maybe_unused]] const std::string& package = GetCurrentActivity().getPackageName();
}
