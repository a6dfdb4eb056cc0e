/*
 * Stores which chapters a player has bought unlimited replays for, one row per purchase, and
 * answers for a single chapter or lists those of a story.
 */
#include "server/story/UnlimitedReplays.h"

namespace server {

bool UnlimitedReplays::owned(Connection& db, std::int64_t playerId, int storyId, int chapter) {
    auto query =
        db.prepare("SELECT 1 FROM unlimited_replays WHERE player_id = ? AND story_id = ? AND chapter_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapter);
    return query.step();
}

// Check owned first, as the insert has no conflict handling. The time is stored as the number
// passed in, not converted with gameDateTime as branch unlocks do.
void UnlimitedReplays::add(Connection& db, std::int64_t playerId, int storyId, int chapter,
                           std::int64_t now) {
    db.prepare(
          "INSERT INTO unlimited_replays (player_id, story_id, chapter_id, unlocked_at) VALUES (?, "
          "?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapter)
        .bind(4, now)
        .run();
}

std::vector<int> UnlimitedReplays::chapters(Connection& db, std::int64_t playerId, int storyId) {
    auto query = db.prepare(
        "SELECT chapter_id FROM unlimited_replays WHERE player_id = ? AND story_id = ? ORDER BY "
        "chapter_id");
    query.bind(1, playerId).bind(2, storyId);
    return query.ids();
}

}  // namespace server
