#pragma once

#include <cstdint>
#include <string>

#include "server/Database.h"

namespace server {

// The achievements a player earned in a story (`achievements`). The only writer of its table;
// every operation runs inside the caller's transaction.
class Achievements {
public:
    // The distinct achievements one player may hold in a story.
    static constexpr std::int64_t kCap = 256;

    // Recorded once: a repeat keeps the first record. False, and nothing recorded, for a new id
    // beyond the cap.
    static bool add(Connection& db, std::int64_t playerId, int storyId, int achievementId, int type);
    // "type;id" per achievement joined by "%"; "-1" for none.
    static std::string text(Connection& db, std::int64_t playerId, int storyId);
};

}  // namespace server
