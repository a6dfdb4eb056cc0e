#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// How many lines a key (a client's address) may leave in a window of time; the lines past that
// are counted, and the count goes with the key's next line that is let through. So one client
// sending refused requests by the thousand leaves a few lines a second, not a line each.
class LogBudget {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::size_t kMostKeys = 4096;  // beyond this the keys whose window ended go

    LogBudget(std::size_t linesPerWindow, std::chrono::milliseconds window)
        : linesPerWindow_(linesPerWindow), window_(window) {}

    // Nothing when the line is to be left out; else how many of the key's lines were left out
    // since its last one.
    std::optional<std::uint64_t> admit(std::string_view key, TimePoint now);

private:
    struct Spent {
        TimePoint windowStart;
        std::size_t lines = 0;
        std::uint64_t leftOut = 0;
    };
    void prune(TimePoint now);

    std::size_t linesPerWindow_;
    std::chrono::milliseconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Spent> spent_;
};

}  // namespace server
