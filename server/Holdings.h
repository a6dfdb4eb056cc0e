#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/Database.h"

namespace server {

// What a player took or bought for the story beside the currencies: the hidden keys, with the keys
// each still owes, and the unlimited replay packages. Every operation runs inside the caller's
// transaction.
class Holdings {
public:
    // The keys a taken hidden key still owes; `id` names its record for payOwedKeys.
    struct OwedKeys {
        std::int64_t id = 0;
        std::int64_t keys = 0;
    };
    // The latest hidden key taken that still owes keys.
    static std::optional<OwedKeys> latestOwedKeys(Connection& db, std::int64_t playerId);
    static void payOwedKeys(Connection& db, const OwedKeys& owed, std::int64_t keys);

    static bool hiddenKeyTaken(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId);
    static void takeHiddenKey(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId,
                              std::int64_t owedKeys, std::int64_t now);

    static void addUnlimitedReplay(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                                   std::int64_t now);
    // The chapters of the story with an unlimited replay package, in order.
    static std::vector<int> unlimitedReplays(Connection& db, std::int64_t playerId, int storyId);
};

}  // namespace server
