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

// What an activity start carries: the action, its address, categories and launch flags.
struct Intent {
    static constexpr int FLAG_ACTIVITY_NEW_TASK = 0x10000000;
    std::string action;
    std::string data;
    std::vector<std::string> categories;
    int flags = 0;
};

// The running activity: its package, and the activities it starts. The stand-ins keep each start
// (a phone would show that screen over the game).
class Activity {
public:
    explicit Activity(std::string packageName = {}) : packageName_(std::move(packageName)) {}
    const std::string& getPackageName() const { return packageName_; }
    void startActivity(const Intent& intent);
    std::vector<Intent> started;
    // Told of each start (the game program writes it to its transcript).
    std::function<void(const Intent&)> onStart;

private:
    std::string packageName_;
};

// Runtime permissions of the device and its running activity. Answers arrive on the main thread,
// between frames.
class RuntimePermissions : public std::enable_shared_from_this<RuntimePermissions> {
public:
    virtual ~RuntimePermissions() = default;
    // The device's API level; below 23 every permission is granted at install.
    virtual int sdkLevel() const = 0;
    virtual bool isGranted(std::string_view permission) const = 0;
    virtual void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) = 0;
    Activity& currentActivity() { return activity_; }
    void setCurrentActivity(Activity activity) { activity_ = std::move(activity); }

protected:
    void answerLater(std::string permission, PermissionAnswer answer, PermissionCallbacks callbacks);

private:
    Activity activity_;
};

// A desktop has no runtime permissions: everything is granted.
class LocalRuntimePermissions final : public RuntimePermissions {
public:
    int sdkLevel() const override { return 0; }
    bool isGranted(std::string_view) const override { return true; }
    void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) override;
};

class ScriptedRuntimePermissions final : public RuntimePermissions {
public:
    int level = 30;
    std::map<std::string, bool, std::less<>> granted;              // missing: not granted
    std::map<std::string, PermissionAnswer, std::less<>> answers;  // missing: Granted
    std::vector<std::vector<std::string>> requests;

    int sdkLevel() const override { return level; }
    bool isGranted(std::string_view permission) const override;
    void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) override;
};

}  // namespace engine
