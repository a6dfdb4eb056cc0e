#pragma once

#include <cstdint>
#include <vector>

#include "server/Database.h"

namespace server {

// The chapters a player may replay without keys (`unlimited_replays`). The only writer of its
// table; every operation runs inside the caller's transaction.
class UnlimitedReplays {
public:
    static bool owned(Connection& db, std::int64_t playerId, int storyId, int chapter);
    static void add(Connection& db, std::int64_t playerId, int storyId, int chapter, std::int64_t now);
    // The chapters of the story with an unlimited replay package, in order.
    static std::vector<int> chapters(Connection& db, std::int64_t playerId, int storyId);
};

}  // namespace server
