#pragma once

#include <cstdint>

#include "server/Database.h"

namespace server {

// The records of the advertisement rewards. Every operation runs inside the caller's transaction.
class Rewards {
public:
    static void countAdClick(Connection& db, std::int64_t playerId, int adId);
};

}  // namespace server
