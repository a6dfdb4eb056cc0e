#pragma once

#include <optional>
#include <string>

namespace engine::terminal {

// Lines typed on a file descriptor (standard input), read without waiting: a frame takes what has
// arrived and goes on. The end of input is told once every line before it was taken.
class LineInput {
public:
    explicit LineInput(int fd = 0) : fd_(fd) {}

    // The next whole line that has arrived (without its line break), or none yet.
    std::optional<std::string> Next();
    bool ended() const { return ended_ && buffer_.empty(); }
    // Waits up to `ms` for a whole line (or the end of input); true when one is there to take.
    bool Wait(int ms);

private:
    void ReadAvailable(int ms = 0);

    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

// True when `fd` is a terminal (escape codes may go to it).
bool IsTerminal(int fd);
// The terminal's width in columns; for a pipe or file, COLUMNS when set, else 80.
int Columns(int fd);

}  // namespace engine::terminal
