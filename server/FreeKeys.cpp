/*
 * Reads a player's free key, writing it back as 1 first when it was spent in an earlier half day.
 */
#include "server/FreeKeys.h"

#include "server/Clock.h"

namespace server {

namespace {

// The zone shift precedes the division so that the steps fall at local 00:00 and 12:00: 43199
// shifted seconds give 0, 43200 give 1.
std::int64_t halfDay(std::int64_t unixSeconds) { return (unixSeconds + kGameZoneSeconds) / (12 * 3600); }

}  // namespace

std::optional<int> freeKey(Connection& db, std::int64_t playerId, std::int64_t now) {
    auto query = db.prepare("SELECT amount, used_at IS NOT NULL, coalesce(used_at, 0) FROM free_keys WHERE player_id = ?");
    query.bind(1, playerId);
    if (!query.step()) return std::nullopt;
    const int amount = static_cast<int>(query.integer(0));
    const bool used = query.integer(1) != 0;
    if (amount == 0 && used && halfDay(query.integer(2)) < halfDay(now)) {
        db.prepare("UPDATE free_keys SET amount = 1 WHERE player_id = ?").bind(1, playerId).run();
        return 1;
    }
    return amount;
}

}  // namespace server
