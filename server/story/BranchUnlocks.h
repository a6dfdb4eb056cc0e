#pragma once

#include <cstdint>

#include "server/Database.h"

namespace server {

// The branches a player unlocked on their own, with or without voice (`branch_unlocks`). The only
// writer of its table; every operation runs inside the caller's transaction.
class BranchUnlocks {
public:
    static bool held(Connection& db, std::int64_t playerId, int storyId, int branchId);
    static bool voiced(Connection& db, std::int64_t playerId, int storyId, int branchId);
    static void add(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                    std::int64_t now);
    // Voice bought for a branch: its unlock record made, or marked voiced.
    static void addVoice(Connection& db, std::int64_t playerId, int storyId, int branchId, std::int64_t now);
};

}  // namespace server
