#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "server/Clock.h"
#include "server/ExpiringTable.h"

namespace server {

// Holds back one sender making account after account: at most `perHour` new accounts from one
// address in any hour-long window that starts with its first. Generous by default, for a household
// or a shared network behind one address. Shared by the server's threads.
class NewAccountGuard {
public:
    static constexpr std::int64_t kWindow = 3600;

    NewAccountGuard(const Clock& clock, int perHour) : clock_(clock), perHour_(perHour) {}
    // Counts one new account for `peer`; false, and nothing counted, when its window is full.
    bool mayCreate(std::string_view peer);

private:
    struct Window {
        std::int64_t start = 0;
        int made = 0;
    };

    const Clock& clock_;
    int perHour_;
    std::mutex mutex_;
    ExpiringTable<Window> windows_;
};

}  // namespace server
