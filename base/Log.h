#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The platform's log. Every line is kept (up to a bound) so tests can read what was logged;
// safe to write from the transport's worker threads.
class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    static std::vector<LogLine> lines();
    // True when a kept line contains `fragment`.
    static bool contains(std::string_view fragment);
    static std::size_t count(std::string_view fragment);
    static void clear();
    // How many lines were ever written (clear does not reset it).
    static std::uint64_t written();

    // Copies lines to standard error as they come (the apps turn this on).
    static void setEcho(bool echo);

    static constexpr std::size_t kKeptLines = 20000;
};

std::string_view toString(LogLevel level);

}  // namespace base
