/*
 * Records analytics locally. Session starts and events of LocalAnalytics all pass through keep,
 * which logs the line, appends it to the file, stores the record and then calls onRecord, in that
 * order. ScriptedAnalytics only collects what it is given in its public vectors.
 */
#include "engine/services/Analytics.h"

#include <fstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {

std::string LocalAnalytics::Record::line() const {
    if (kind == Kind::Session) return "session started";
    std::string out = "event " + name;
    // The map yields its keys sorted: event "finish" with level=3 and action=win reads "event
    // finish action=win level=3", whatever order they were added in.
    for (const auto& [key, value] : parameters) out += " " + key + "=" + value;
    if (timed) out += " (timed)";
    return out;
}

std::filesystem::path LocalAnalytics::File() { return Application::persistentDataPath() / kFileName; }

void LocalAnalytics::startSession(std::string_view, bool) { keep({Record::Kind::Session, {}, {}, false}); }

void LocalAnalytics::logEvent(std::string_view name, bool timed) {
    keep({Record::Kind::Event, std::string(name), {}, timed});
}

void LocalAnalytics::logEvent(std::string_view name, const AnalyticsParameters& parameters, bool timed) {
    keep({Record::Kind::Event, std::string(name), parameters, timed});
}

void LocalAnalytics::keep(Record record) {
    const std::string line = record.line();
    Log::info("analytics: " + line);
    // Appended and flushed at once: a killed run keeps what it sent, as a queue on a phone would.
    std::ofstream file(File(), std::ios::app);
    if (file) file << line << '\n';
    if (!file)
        Log::warning("analytics: " + File().string() + " cannot be written; the record stays in memory");
    records_.push_back(std::move(record));
    // The callback gets a reference into records_, good until the next record is added; one that
    // logs an event itself must first copy what it still needs.
    if (onRecord) onRecord(records_.back());
}

std::vector<std::string> LocalAnalytics::eventNames() const {
    std::vector<std::string> names;
    for (const auto& r : records_)
        if (r.kind == Record::Kind::Event) names.push_back(r.name);
    return names;
}

std::vector<std::string> ScriptedAnalytics::eventNames() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

}  // namespace engine
