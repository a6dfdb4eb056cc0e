#include "title/AndroidUtils.h"

#include "engine/services/Services.h"

int AndroidUtils::GetSDKLevel() { return engine::Services::permissions().sdkLevel(); }

bool AndroidUtils::RuntimePermissionGranted(std::string_view permission) {
    if (GetSDKLevel() < RUNTIME_PERMISSIONS_MIN_SDK_LEVEL) return true;
    return engine::Services::permissions().isGranted(permission);
}

bool AndroidUtils::IsPermissionGranted(std::string_view permissionName) {
    return engine::Services::permissions().isGranted(permissionName);
}

void AndroidUtils::RequestPermission(const std::string& permissionName, engine::PermissionCallbacks callback) {
    RequestPermission(std::span<const std::string>(&permissionName, 1), std::move(callback));
}

void AndroidUtils::RequestPermission(std::span<const std::string> permissionNames,
                                     engine::PermissionCallbacks callback) {
    engine::Services::permissions().request(permissionNames, std::move(callback));
}

void AndroidUtils::OpenAndroidAppOption() { engine::Services::permissions().openAppSettings(); }
