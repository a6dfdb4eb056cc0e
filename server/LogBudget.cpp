#include "server/LogBudget.h"

#include <utility>

namespace server {

std::optional<std::uint64_t> LogBudget::admit(std::string_view key, TimePoint now) {
    std::lock_guard lock(mutex_);
    auto found = spent_.find(std::string(key));
    if (found == spent_.end()) {
        if (spent_.size() >= kMostKeys) prune(now);
        found = spent_.emplace(std::string(key), Spent{now}).first;
    }
    Spent& spent = found->second;
    if (now - spent.windowStart >= window_) {
        spent.windowStart = now;
        spent.lines = 0;
    }
    if (spent.lines >= linesPerWindow_) {
        ++spent.leftOut;
        return std::nullopt;
    }
    ++spent.lines;
    return std::exchange(spent.leftOut, 0);
}

void LogBudget::prune(TimePoint now) {
    // A key whose window ended and has nothing left out owes no line: forgetting it changes
    // nothing. Only when that is not enough do the counts of ended windows go too.
    for (bool keepCounts : {true, false}) {
        for (auto at = spent_.begin(); at != spent_.end();) {
            const bool ended = now - at->second.windowStart >= window_;
            at = ended && (!keepCounts || at->second.leftOut == 0) ? spent_.erase(at) : std::next(at);
        }
        if (spent_.size() < kMostKeys) return;
    }
}

}  // namespace server
