#include "engine/services/Analytics.h"

#include "engine/Log.h"

namespace engine {

void LocalAnalytics::startSession(std::string_view, bool) { Log::info("analytics: session started"); }

void LocalAnalytics::logEvent(std::string_view name, bool) { Log::info("analytics: " + std::string(name)); }

void LocalAnalytics::logEvent(std::string_view name, const AnalyticsParameters& parameters, bool) {
    std::string line = "analytics: " + std::string(name);
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    Log::info(line);
}

std::vector<std::string> ScriptedAnalytics::eventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

}  // namespace engine
