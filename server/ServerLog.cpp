#include "server/ServerLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace server {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t rotateBytes, std::size_t keep,
                 base::LogLevel lowest)
    : path_(std::move(path)), rotateBytes_(rotateBytes), keep_(keep), lowest_(lowest) {
    open();
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFile::open() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd_ < 0) throw std::runtime_error("log file " + path_.string() + ": " + std::strerror(errno));
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    size_ = error ? 0 : size;
}

std::string LogFile::format(base::LogLevel level, std::string_view text) {
    std::string line = "[" + std::string(base::toString(level)) + "] ";
    line.append(text);
    line += '\n';
    return line;
}

void LogFile::rotate() {
    ::close(fd_);
    fd_ = -1;
    auto copy = [this](std::size_t n) {
        return std::filesystem::path(path_.string() + "." + std::to_string(n));
    };
    std::error_code ignored;
    if (keep_ == 0) {
        std::filesystem::remove(path_, ignored);
    } else {
        std::filesystem::remove(copy(keep_), ignored);
        for (std::size_t n = keep_ - 1; n >= 1; --n) std::filesystem::rename(copy(n), copy(n + 1), ignored);
        std::filesystem::rename(path_, copy(1), ignored);
    }
    try {
        open();
    } catch (const std::runtime_error&) {
        return;  // the engine log still has the lines
    }
    if (!header_.empty()) append(header_);
}

void LogFile::append(const std::string& line) {
    if (fd_ < 0) return;
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
}

void LogFile::write(base::LogLevel level, std::string_view text) {
    if (level < lowest_) return;
    const std::string line = format(level, text);
    std::lock_guard lock(mutex_);
    // A file holding no more than its header is not rotated again, however long the header.
    if (size_ > header_.size() && size_ + line.size() > rotateBytes_) rotate();
    append(line);
}

void LogFile::header(base::LogLevel level, std::string_view text) {
    std::string line = format(level, text);
    std::lock_guard lock(mutex_);
    if (size_ > 0 && size_ + line.size() > rotateBytes_) {
        header_.clear();
        rotate();
    }
    append(line);
    header_ = std::move(line);
}

std::optional<base::LogLevel> logLevelNamed(std::string_view name) {
    for (auto level :
         {base::LogLevel::Debug, base::LogLevel::Info, base::LogLevel::Warning, base::LogLevel::Error})
        if (base::toString(level) == name) return level;
    return std::nullopt;
}

namespace serverlog {

namespace {
std::mutex fileMutex;
LogFile* file = nullptr;
std::optional<base::LogLevel> stderrLowest;

void echo(base::LogLevel level, std::string_view text) {
    if (!stderrLowest || level < *stderrLowest) return;
    std::string line = "[" + std::string(base::toString(level)) + "] ";
    line.append(text);
    line += '\n';
    // One write a line, so lines of several threads never mix.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}
}  // namespace

void write(base::LogLevel level, std::string_view text) {
    base::Log::write(level, text);
    std::lock_guard lock(fileMutex);
    echo(level, text);
    if (file) file->write(level, text);
}

void header(std::string_view text) {
    base::Log::write(base::LogLevel::Info, text);
    std::lock_guard lock(fileMutex);
    echo(base::LogLevel::Info, text);
    if (file) file->header(base::LogLevel::Info, text);
}

void useFile(LogFile* next) {
    std::lock_guard lock(fileMutex);
    file = next;
}

void useStderr(std::optional<base::LogLevel> lowest) {
    std::lock_guard lock(fileMutex);
    stderrLowest = lowest;
}

}  // namespace serverlog

}  // namespace server
