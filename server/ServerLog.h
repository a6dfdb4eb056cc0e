#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/Log.h"

namespace server {

// A log line as the file and standard error show it: its time (UTC, milliseconds), level and text,
// "2026-12-20T05:12:28.123Z [info] text\n".
std::string stamped(base::LogLevel level, std::string_view text);

// The server's own log file. Each line is one append write, so lines from several threads never
// mix; a line that would take the file past `rotateBytes` first moves the older copies one up
// ("<name>.1" to "<name>.2", ...; the oldest of `keep` is dropped), the file to "<name>.1", and
// starts a new file, its head the header line. Lines below `lowest` are left out.
class LogFile {
public:
    LogFile(std::filesystem::path path, std::uintmax_t rotateBytes, std::size_t keep,
            base::LogLevel lowest);  // throws std::runtime_error
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(base::LogLevel level, std::string_view text);
    // Written now, whatever its level, and again at the head of every new file.
    void header(base::LogLevel level, std::string_view text);
    // The same for a line already stamped.
    void writeLine(base::LogLevel level, const std::string& line);
    void headerLine(std::string line);

private:
    void open();
    void rotate();
    void append(const std::string& line);

    std::filesystem::path path_;
    std::uintmax_t rotateBytes_;
    std::size_t keep_;
    base::LogLevel lowest_;
    std::mutex mutex_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::string header_;  // formatted, empty: none
};

// "debug", "info", "warning" or "error".
std::optional<base::LogLevel> logLevelNamed(std::string_view name);

// Where the server's lines go: the base log always, at once (tests read it); standard error from
// its level up when the program asks, and the log file in use, if any, from a writer thread of
// their own, so a slow reader never holds up a request (past a bound, lines are dropped and the
// count logged).
namespace serverlog {

void write(base::LogLevel level, std::string_view text);
// An info line that heads every log file from now on (the start-up line).
void header(std::string_view text);
inline void debug(std::string_view text) { write(base::LogLevel::Debug, text); }
inline void info(std::string_view text) { write(base::LogLevel::Info, text); }
inline void warning(std::string_view text) { write(base::LogLevel::Warning, text); }
inline void error(std::string_view text) { write(base::LogLevel::Error, text); }

// Lines also go to `file` from now on (nullptr: to none); the caller keeps it until it is replaced.
// Each of these first waits until the lines written before it have reached the old sinks.
void useFile(LogFile* file);
// Lines from `lowest` up also go to standard error (nothing: none do, the start value).
void useStderr(std::optional<base::LogLevel> lowest);
// Waits until every line written so far has reached standard error and the file.
void flush();

}  // namespace serverlog

}  // namespace server
