/*
 * Keeps the program-wide settings and passes device requests to one replaceable platform object.
 * The data folder and the platform slot live in function-local statics, while the resource root is
 * held by base. Requests go through platform(), which creates a local platform when none is
 * installed. Quitting on that local platform just raises a flag, which quitRequested() reads back
 * for the main loop.
 */
#include "engine/Application.h"

#include <cstdlib>

#include "base/ResourceRoot.h"
#include "engine/Log.h"

namespace engine {

namespace detail {
void linkBuiltInComponents();
}  // namespace detail

namespace {

// Pulls the UI, media, physics and render components into every program, so templates can name them.
[[maybe_unused]] const bool builtInComponentsLinked = (detail::linkBuiltInComponents(), true);

struct Folders {
    std::filesystem::path data = ".";
};

// Built on the first call, so it can be used even while other static objects are still being
// initialised.
Folders& folders() {
    static Folders instance;
    return instance;
}

struct PlatformSlot {
    std::shared_ptr<ApplicationPlatform> platform;
    int targetFrameRate = -1;
    std::uint64_t openedURLs = 0;
    std::string lastOpenedURL;
};

PlatformSlot& slot() {
    static PlatformSlot instance;
    return instance;
}

}  // namespace

const std::filesystem::path& Application::persistentDataPath() { return folders().data; }
void Application::setPersistentDataPath(std::filesystem::path folder) { folders().data = std::move(folder); }

const std::filesystem::path& Application::resourceRoot() { return base::resourceRoot(); }
void Application::setResourceRoot(std::filesystem::path folder) { base::setResourceRoot(std::move(folder)); }

ApplicationPlatform& Application::platform() {
    auto& s = slot();
    // Also reached after setPlatform was given null: the next request then creates a new local
    // platform, whose quitRequested starts false.
    if (!s.platform) s.platform = std::make_shared<LocalApplicationPlatform>();
    return *s.platform;
}

void Application::setPlatform(std::shared_ptr<ApplicationPlatform> platform) {
    slot().platform = std::move(platform);
}

std::string Application::deviceModel() { return platform().deviceModel(); }
SystemLanguage Application::systemLanguage() { return platform().systemLanguage(); }
void Application::OpenURL(std::string_view url) {
    auto& s = slot();
    // Recorded here and not in the platform, so the count and last address carry on when the
    // platform is replaced.
    ++s.openedURLs;
    s.lastOpenedURL = url;
    platform().openURL(url);
}

std::uint64_t Application::openedURLCount() { return slot().openedURLs; }
const std::string& Application::lastOpenedURL() { return slot().lastOpenedURL; }
void Application::Quit() { platform().quit(); }

bool Application::quitRequested() {
    // The flag exists only on the local platform; with another one installed this reads false even
    // after Quit.
    auto* local = dynamic_cast<LocalApplicationPlatform*>(&platform());
    return local && local->quitRequested;
}

int Application::targetFrameRate() { return slot().targetFrameRate; }
void Application::setTargetFrameRate(int framesPerSecond) { slot().targetFrameRate = framesPerSecond; }

SystemLanguage systemLanguageFromLocale(std::string_view locale) {
    const auto starts = [&](std::string_view prefix) { return locale.substr(0, prefix.size()) == prefix; };
    // Regional prefixes must be tested before plain "zh", which would match them too:
    // "zh_CN.UTF-8" gives ChineseSimplified here, while "zh" alone falls through to Chinese. A
    // locale shorter than a prefix simply compares unequal.
    if (starts("zh_CN") || starts("zh_SG") || starts("zh-Hans")) return SystemLanguage::ChineseSimplified;
    if (starts("zh_TW") || starts("zh_HK") || starts("zh_MO") || starts("zh-Hant"))
        return SystemLanguage::ChineseTraditional;
    if (starts("zh")) return SystemLanguage::Chinese;
    if (starts("ja")) return SystemLanguage::Japanese;
    if (starts("en")) return SystemLanguage::English;
    return SystemLanguage::Unknown;
}

SystemLanguage LocalApplicationPlatform::systemLanguage() const {
    const char* lang = std::getenv("LANG");
    // getenv returns null when LANG is unset, and a string_view must not be built from a null
    // pointer.
    return systemLanguageFromLocale(lang ? lang : "");
}

void LocalApplicationPlatform::openURL(std::string_view url) {
    // Never handed to a shell: the link may come from data or the server.
    Log::info("open URL: " + std::string(url));
}

}  // namespace engine
