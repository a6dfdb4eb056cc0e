#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/Log.h"

namespace server {

// The server's own log file. Each line is one append write, so lines from several threads never
// mix; a line that would take the file past `rotateBytes` first moves it to "<name>.1" (replacing
// the older one) and starts a new file. Lines below `lowest` are left out.
class LogFile {
public:
    LogFile(std::filesystem::path path, std::uintmax_t rotateBytes, base::LogLevel lowest);  // throws std::runtime_error
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(base::LogLevel level, std::string_view text);

private:
    void open();

    std::filesystem::path path_;
    std::uintmax_t rotateBytes_;
    base::LogLevel lowest_;
    std::mutex mutex_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

// "debug", "info", "warning" or "error".
std::optional<base::LogLevel> logLevelNamed(std::string_view name);

// Where the server's lines go: the engine log always (tests read it; the program echoes it to
// standard error), and the log file in use, if any.
namespace serverlog {

void write(base::LogLevel level, std::string_view text);
inline void debug(std::string_view text) { write(base::LogLevel::Debug, text); }
inline void info(std::string_view text) { write(base::LogLevel::Info, text); }
inline void warning(std::string_view text) { write(base::LogLevel::Warning, text); }
inline void error(std::string_view text) { write(base::LogLevel::Error, text); }

// Lines also go to `file` from now on (nullptr: to none); the caller keeps it until it is replaced.
void useFile(LogFile* file);

}  // namespace serverlog

}  // namespace server
