#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using AnalyticsParameters = std::map<std::string, std::string>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void startSession(std::string_view apiKey, bool verboseLogging) = 0;
    virtual void logEvent(std::string_view name, bool timed) = 0;
    virtual void logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) = 0;
};

// Without an analytics provider: events go to the engine log (the key never does).
class LocalAnalytics final : public Analytics {
public:
    void startSession(std::string_view apiKey, bool verboseLogging) override;
    void logEvent(std::string_view name, bool timed) override;
    void logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) override;
};

class ScriptedAnalytics final : public Analytics {
public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
        bool timed = false;
    };
    std::vector<std::string> sessionKeys;
    std::vector<Event> events;

    void startSession(std::string_view apiKey, bool) override { sessionKeys.emplace_back(apiKey); }
    void logEvent(std::string_view name, bool timed) override { events.push_back({std::string(name), {}, timed}); }
    void logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) override {
        events.push_back({std::string(name), parameters, timed});
    }
    std::vector<std::string> eventNames() const;
};

}  // namespace engine
