#pragma once

#include <filesystem>
#include <functional>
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

// Without an analytics provider: each session start and event is recorded in order, as a provider's
// SDK queues them, in memory and appended to a file of the data folder, one line each. The key is
// neither kept nor written.
class LocalAnalytics final : public Analytics {
public:
    static constexpr const char* kFileName = "analytics_events.txt";

    struct Record {
        enum class Kind { Session, Event };
        Kind kind = Kind::Event;
        std::string name;  // empty for a session
        AnalyticsParameters parameters;
        bool timed = false;
        // "session started", or "event " + name, its parameters as key=value, " (timed)".
        std::string line() const;
    };

    void startSession(std::string_view apiKey, bool verboseLogging) override;
    void logEvent(std::string_view name, bool timed) override;
    void logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) override;

    const std::vector<Record>& records() const { return records_; }
    std::vector<std::string> eventNames() const;
    // The file in the data folder the records go to.
    static std::filesystem::path File();
    // Called with each record once it is kept (the transcript prints them).
    std::function<void(const Record&)> onRecord;

private:
    void keep(Record record);
    std::vector<Record> records_;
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
    void logEvent(std::string_view name, bool timed) override {
        events.push_back({std::string(name), {}, timed});
    }
    void logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) override {
        events.push_back({std::string(name), parameters, timed});
    }
    std::vector<std::string> eventNames() const;
};

}  // namespace engine
