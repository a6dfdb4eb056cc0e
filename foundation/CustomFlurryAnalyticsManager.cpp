/*
 * Passes session starts and events on to the engine's analytics service, writing a log line before
 * each call. These calls are static and keep no state in the instance, whose place as the shared
 * one is claimed in Awake and given up in OnDestroy. The app key is read from a settings file on
 * first use and kept for the run; the caller hands it to startSession.
 */
#include "foundation/CustomFlurryAnalyticsManager.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/AltDebug.h"
#include "foundation/RunInstance.h"

namespace {

using AltDebug::Debug;

constexpr std::size_t kKeyLength = 20;

// Plain character ranges keep the test independent of the locale. A lower-case letter or a length
// of 19 fails.
bool WellFormedKey(std::string_view key) {
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

std::string ReadKey() {
    const auto path = engine::Application::resourceRoot() / "settings" / "analytics.json";
    std::ifstream in(path);
    // With exceptions turned off, a missing or broken file yields a discarded value, which is no
    // object, so the key stays empty and the error below is logged.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    std::string key;
    if (json.is_object() && json.contains("apiKey") && json.at("apiKey").is_string())
        key = json.at("apiKey").get<std::string>();
    // The key itself stays out of the message.
    if (!WellFormedKey(key))
        engine::Log::error("analytics: the app key in " + path.string() +
                           " is missing or not 20 upper-case letters and digits");
    // A malformed key is reported but still returned, so callers can receive an empty or badly
    // formed text.
    return key;
}

}  // namespace

CustomFlurryAnalyticsManager* CustomFlurryAnalyticsManager::Share() {
    return RunInstance<CustomFlurryAnalyticsManager>::Share();
}

void CustomFlurryAnalyticsManager::Reset_Share() { RunInstance<CustomFlurryAnalyticsManager>::Forget(); }

void CustomFlurryAnalyticsManager::Awake() {
    RunInstance<CustomFlurryAnalyticsManager>::Claim(*this, "CustomFlurryAnalyticsManager");
}

void CustomFlurryAnalyticsManager::OnDestroy() { RunInstance<CustomFlurryAnalyticsManager>::Release(*this); }

const std::string& CustomFlurryAnalyticsManager::apiKey() {
    // A function-local static is initialised once, even with several threads, so the file is read
    // and a bad key reported a single time; later edits to the file go unnoticed until the next
    // run.
    static const std::string key = ReadKey();
    return key;
}

void CustomFlurryAnalyticsManager::startSession(std::string_view apiKey, bool) {
    Debug::Log("CustomFlurryAnalyticsManager: start session");
    engine::Services::analytics().startSession(apiKey, true);
}

void CustomFlurryAnalyticsManager::logEvent(std::string_view eventName, bool isTimed) {
    Debug::LogWarning("Flurry logEvent: " + std::string(eventName));
    engine::Services::analytics().logEvent(eventName, isTimed);
}

void CustomFlurryAnalyticsManager::logEvent(std::string_view eventName,
                                            const std::map<std::string, std::string>& parameters,
                                            bool isTimed) {
    std::string line = "Flurry logEvent: " + std::string(eventName);
    // The map is sorted, so parameters appear in key order, as in "Flurry logEvent: open a=1 b=2".
    // Their values do reach the log.
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    Debug::LogWarning(line);
    engine::Services::analytics().logEvent(eventName, parameters, isTimed);
}

void CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent event, bool isTimed) {
    logEvent(FlurryLogEventName(event), isTimed);
}
