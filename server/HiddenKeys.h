#pragma once

#include <cstdint>
#include <optional>

#include "server/Database.h"

namespace server {

// The hidden keys a player took in the story, with the keys each still owes. Every operation runs
// inside the caller's transaction.
class HiddenKeys {
public:
    // The keys a taken hidden key still owes; `id` names its record for payOwed.
    struct OwedKeys {
        std::int64_t id = 0;
        std::int64_t keys = 0;
    };
    // The latest hidden key taken that still owes keys.
    static std::optional<OwedKeys> latestOwed(Connection& db, std::int64_t playerId);
    static void payOwed(Connection& db, const OwedKeys& owed, std::int64_t keys);

    static bool taken(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId);
    static void take(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId,
                     std::int64_t owedKeys, std::int64_t now);
};

}  // namespace server
