#include "server/ServerLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace server {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t rotateBytes, base::LogLevel lowest)
    : path_(std::move(path)), rotateBytes_(rotateBytes), lowest_(lowest) {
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

void LogFile::write(base::LogLevel level, std::string_view text) {
    if (level < lowest_) return;
    std::string line = "[" + std::string(base::toString(level)) + "] ";
    line.append(text);
    line += '\n';
    std::lock_guard lock(mutex_);
    if (size_ > 0 && size_ + line.size() > rotateBytes_) {
        ::close(fd_);
        fd_ = -1;
        std::error_code ignored;
        std::filesystem::rename(path_, path_.string() + ".1", ignored);
        try {
            open();
        } catch (const std::runtime_error&) {
            return;  // the engine log still has the line
        }
    }
    if (fd_ < 0) return;
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written > 0) size_ += static_cast<std::uintmax_t>(written);
}

std::optional<base::LogLevel> logLevelNamed(std::string_view name) {
    for (auto level : {base::LogLevel::Debug, base::LogLevel::Info, base::LogLevel::Warning,
                       base::LogLevel::Error})
        if (base::toString(level) == name) return level;
    return std::nullopt;
}

namespace serverlog {

namespace {
std::mutex fileMutex;
LogFile* file = nullptr;
}  // namespace

void write(base::LogLevel level, std::string_view text) {
    base::Log::write(level, text);
    std::lock_guard lock(fileMutex);
    if (file) file->write(level, text);
}

void useFile(LogFile* next) {
    std::lock_guard lock(fileMutex);
    file = next;
}

}  // namespace serverlog

}  // namespace server
