#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace server {

// Entries by key (a sender's address, ...), each forgotten once its time has passed. A queue in
// time order finds those due, so pruning costs what it forgets, never a scan of the whole table.
// Not locked: its owner guards it.
template <class Value>
class ExpiringTable {
public:
    Value* find(std::string_view key) {
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second.value;
    }
    // The entry of `key` (made when missing), kept until at least `until` (unix seconds).
    Value& keep(const std::string& key, std::int64_t until) {
        auto& entry = entries_[key];
        if (until > entry.until) {
            entry.until = until;
            due_.emplace_back(until, key);
        }
        return entry.value;
    }
    // Forgets the entries kept until before `now`.
    void prune(std::int64_t now) {
        while (!due_.empty() && due_.front().first < now) {
            const auto it = entries_.find(due_.front().second);
            if (it != entries_.end() && it->second.until < now) entries_.erase(it);
            due_.pop_front();
        }
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Value value{};
        std::int64_t until = 0;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    // (until, key) in the order kept; a key kept longer later has a later pair too.
    std::deque<std::pair<std::int64_t, std::string>> due_;
};

}  // namespace server
