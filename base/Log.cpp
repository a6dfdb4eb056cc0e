/*
 * Keeps the newest log lines in memory, in one store shared by the whole process. Writers append
 * under the store's mutex and readers take the same mutex, getting copies or counts, never
 * references into the store. Echoing happens under that lock too, so echoed lines do not mix.
 */
#include "base/Log.h"

#include <deque>
#include <iostream>
#include <mutex>

namespace base {
namespace {

struct LogStore {
    std::mutex mutex;
    std::deque<LogLine> lines;
    bool echo = false;
    std::uint64_t written = 0;
};

// Built on first use, so logging already works during the start-up of other static objects.
LogStore& store() {
    static LogStore instance;
    return instance;
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // At 20000 lines the oldest goes before the new one enters; the written counter still rises.
    if (s.lines.size() == kKeptLines) s.lines.pop_front();
    s.lines.push_back({level, std::string(text)});
    ++s.written;
    if (s.echo) std::cerr << '[' << toString(level) << "] " << text << '\n';
}

std::vector<LogLine> Log::lines() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

// Takes no lock itself: count() does, and the mutex is not recursive.
bool Log::contains(std::string_view fragment) { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // Counts lines, so a fragment occurring twice in one line adds one.
    std::size_t n = 0;
    for (const auto& line : s.lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

std::uint64_t Log::written() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.written;
}

void Log::setEcho(bool echo) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace base
