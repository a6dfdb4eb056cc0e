/*
 * Counts account creations per peer under one mutex, in hour-long windows that open at a peer's
 * first creation, and refuses once perHour_ is reached.
 */
#include "server/NewAccountGuard.h"

#include <string>

#include "server/ServerLog.h"

namespace server {

bool NewAccountGuard::mayCreate(std::string_view peer) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.now();
    windows_.prune(now);
    const std::string key(peer);
    Window* window = windows_.find(key);
    if (window && window->start + kWindow <= now) *window = {};
    if (!window || window->made == 0) {
        window = &windows_.keep(key, now + kWindow);
        window->start = now;
    }
    if (window->made >= perHour_) return false;
    // Equality holds at most once per window, so repeated refusals do not repeat the warning.
    if (++window->made == perHour_)
        serverlog::warning("gameserver: " + key + " made " + std::to_string(perHour_) +
                           " new accounts within the hour; more are refused until it is over");
    return true;
}

}  // namespace server
