/*
 * Keeps a player's achievements in a story as rows and reads them back as one reply text. Adding
 * counts first and inserts after, so both steps belong in the caller's one transaction.
 */
#include "server/story/Achievements.h"

#include "server/story/RowText.h"

namespace server {

bool Achievements::add(Connection& db, std::int64_t playerId, int storyId, int achievementId, int type) {
    // Over no rows sum gives NULL, which coalesce turns into 0.
    auto count = db.prepare(
        "SELECT count(*), coalesce(sum(achievement_id = ?), 0) FROM achievements WHERE "
        "player_id = ? AND story_id = ?");
    count.bind(1, achievementId).bind(2, playerId).bind(3, storyId);
    // With 256 rows held, a stored id still passes because its sum is 1; only a new id is turned
    // away.
    if (count.step() && count.integer(1) == 0 && count.integer(0) >= kCap) return false;
    db.prepare(
          "INSERT OR IGNORE INTO achievements (player_id, story_id, achievement_id, type) VALUES (?, "
          "?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, achievementId)
        .bind(4, type)
        .run();
    return true;
}

std::string Achievements::text(Connection& db, std::int64_t playerId, int storyId) {
    auto query = db.prepare(
        "SELECT type || ';' || achievement_id FROM achievements WHERE player_id = ? AND story_id = ? "
        "ORDER BY achievement_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

}  // namespace server
