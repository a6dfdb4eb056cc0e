/*
 * Collects bytes from a descriptor in a buffer and hands them out a line at a time, so a caller
 * can ask each frame without blocking. Wait and Next read only when the buffer holds no whole line
 * yet, and the end of input is remembered once seen.
 */
#include "engine/terminal/LineInput.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace engine::terminal {

void LineInput::ReadAvailable(int ms) {
    while (!ended_) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, ms);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return;
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
        char chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // A hang-up still lets the remaining bytes be read, so the end is taken from read itself,
        // not from poll.
        if (got <= 0) {
            ended_ = true;
            return;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        if (buffer_.find('\n') != std::string::npos) return;
    }
}

bool LineInput::Wait(int ms) {
    if (buffer_.find('\n') == std::string::npos) ReadAvailable(ms);
    return buffer_.find('\n') != std::string::npos || ended_;
}

std::optional<std::string> LineInput::Next() {
    if (buffer_.find('\n') == std::string::npos) ReadAvailable();
    auto end = buffer_.find('\n');
    // The last line may end without a line break.
    if (end == std::string::npos && ended_ && !buffer_.empty()) end = buffer_.size();
    if (end == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, end);
    // The line break goes with its line; an unterminated last line has none to skip.
    buffer_.erase(0, end < buffer_.size() ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

int Columns(int fd) {
    winsize size{};
    // A reported width of 0 counts as unknown and falls through to COLUMNS, as a pipe does.
    if (IsTerminal(fd) && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const int value = std::atoi(columns);
        if (value > 0) return value;
    }
    return 80;
}

}  // namespace engine::terminal
