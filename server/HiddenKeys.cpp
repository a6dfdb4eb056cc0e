/*
 * Keeps one hidden_keys row per recorded take, with an owed count that payments lower. latestOwed
 * finds the row and payOwed lowers it by rowid, so both belong in one transaction.
 */
#include "server/HiddenKeys.h"

namespace server {

std::optional<HiddenKeys::OwedKeys> HiddenKeys::latestOwed(Connection& db, std::int64_t playerId) {
    // A row paid down to 0 drops out here; among equal taken_at values the higher rowid wins.
    auto owed = db.prepare(
        "SELECT rowid, owed FROM hidden_keys WHERE player_id = ? AND owed > 0 ORDER BY taken_at DESC, "
        "rowid DESC LIMIT 1");
    owed.bind(1, playerId);
    if (!owed.step()) return std::nullopt;
    return OwedKeys{owed.integer(0), owed.integer(1)};
}

void HiddenKeys::payOwed(Connection& db, const OwedKeys& owed, std::int64_t keys) {
    // Subtracts from the stored count: 5 owed less 2 leaves 3. The caller keeps keys within
    // owed.keys.
    db.prepare("UPDATE hidden_keys SET owed = owed - ? WHERE rowid = ?").bind(1, keys).bind(2, owed.id).run();
}

bool HiddenKeys::taken(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId) {
    auto query = db.prepare(
        "SELECT 1 FROM hidden_keys WHERE player_id = ? AND story_id = ? AND chapter_id = ? AND key_id = "
        "?");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapterId).bind(4, keyId);
    return query.step();
}

void HiddenKeys::take(Connection& db, std::int64_t playerId, int storyId, int chapterId, int keyId,
                      std::int64_t owedKeys, std::int64_t now) {
    // Inserts without looking for an earlier row; taken() answers that.
    db.prepare(
          "INSERT INTO hidden_keys (player_id, story_id, chapter_id, key_id, owed, taken_at) VALUES "
          "(?, ?, ?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .bind(4, keyId)
        .bind(5, owedKeys)
        .bind(6, now)
        .run();
}

}  // namespace server
