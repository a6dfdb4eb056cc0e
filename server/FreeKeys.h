#pragma once

#include <cstdint>
#include <optional>

#include "server/Database.h"

namespace server {

// The free key refills at each half day of the game clock (00:00 and 12:00), the times at which
// the client asks again. Runs inside the caller's write transaction.
std::optional<int> freeKey(Connection& db, std::int64_t playerId, std::int64_t now);

}  // namespace server
