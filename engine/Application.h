#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage { Unknown, English, Chinese, ChineseSimplified, ChineseTraditional, Japanese };

// What the device tells and does for the application. Application forwards to the installed one.
class ApplicationPlatform {
public:
    virtual ~ApplicationPlatform() = default;
    virtual std::string deviceModel() const = 0;
    // "iOS" or "Android" on a phone; "" on a machine that is neither.
    virtual std::string phoneSystem() const { return {}; }
    // The device's own lasting identifier; "" when it has none to give.
    virtual std::string deviceUniqueIdentifier() const { return {}; }
    virtual SystemLanguage systemLanguage() const = 0;
    virtual void openURL(std::string_view url) = 0;
    virtual void quit() = 0;
};

// This machine: the language comes from LANG; URLs are logged, not opened; quitting raises a flag
// the app's main loop reads.
class LocalApplicationPlatform final : public ApplicationPlatform {
public:
    std::string deviceModel() const override { return "headless"; }
    SystemLanguage systemLanguage() const override;
    void openURL(std::string_view url) override;
    void quit() override { quitRequested = true; }
    bool quitRequested = false;
};

class ScriptedApplicationPlatform final : public ApplicationPlatform {
public:
    std::string model = "TestPhone";
    std::string system;
    std::string uniqueId;
    SystemLanguage language = SystemLanguage::ChineseTraditional;
    std::vector<std::string> openedUrls;
    int quitCount = 0;

    std::string deviceModel() const override { return model; }
    std::string phoneSystem() const override { return system; }
    std::string deviceUniqueIdentifier() const override { return uniqueId; }
    SystemLanguage systemLanguage() const override { return language; }
    void openURL(std::string_view url) override { openedUrls.emplace_back(url); }
    void quit() override { ++quitCount; }
};

// Where the running game keeps its files and finds its built-in resources.
// The apps set both from settings at start; test fixtures point them at folders of their own.
class Application {
public:
    static const std::filesystem::path& persistentDataPath();
    static void setPersistentDataPath(std::filesystem::path folder);

    static const std::filesystem::path& resourceRoot();
    static void setResourceRoot(std::filesystem::path folder);

    static std::string deviceModel();
    static SystemLanguage systemLanguage();
    static void OpenURL(std::string_view url);
    // The addresses asked of OpenURL: how many so far in this run, and the last one ("" before any),
    // for whoever watches what the game opened without reading its log.
    static std::uint64_t openedURLCount();
    static const std::string& lastOpenedURL();
    static void Quit();
    // True once Quit was called on the local platform.
    static bool quitRequested();

    // Frames per second the frame loop aims at; -1 means the platform's default.
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);

    // Installing none restores the local platform.
    static void setPlatform(std::shared_ptr<ApplicationPlatform> platform);
    static ApplicationPlatform& platform();
};

// Maps a locale name such as "zh_CN.UTF-8" to a language.
SystemLanguage systemLanguageFromLocale(std::string_view locale);

}  // namespace engine
