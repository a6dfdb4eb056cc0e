#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PermissionAnswer { Granted, Denied, DeniedForGood };

// One of these runs per permission asked for.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
    std::function<void(const std::string&)> deniedForGood;
};

// Runtime permissions of the device. Answers arrive on the main thread, between frames.
class RuntimePermissions : public std::enable_shared_from_this<RuntimePermissions> {
public:
    virtual ~RuntimePermissions() = default;
    // The device's API level; below 23 every permission is granted at install.
    virtual int sdkLevel() const = 0;
    virtual bool isGranted(std::string_view permission) const = 0;
    virtual void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) = 0;
    virtual void openAppSettings() = 0;

protected:
    void answerLater(std::string permission, PermissionAnswer answer, PermissionCallbacks callbacks);
};

// A desktop has no runtime permissions: everything is granted.
class LocalRuntimePermissions final : public RuntimePermissions {
public:
    int sdkLevel() const override { return 0; }
    bool isGranted(std::string_view) const override { return true; }
    void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) override;
    void openAppSettings() override {}
};

class ScriptedRuntimePermissions final : public RuntimePermissions {
public:
    int level = 30;
    std::map<std::string, bool, std::less<>> granted;           // missing: not granted
    std::map<std::string, PermissionAnswer, std::less<>> answers;  // missing: Granted
    std::vector<std::vector<std::string>> requests;
    int settingsOpened = 0;

    int sdkLevel() const override { return level; }
    bool isGranted(std::string_view permission) const override;
    void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) override;
    void openAppSettings() override { ++settingsOpened; }
};

}  // namespace engine
