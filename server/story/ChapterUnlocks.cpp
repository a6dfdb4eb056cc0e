/*
 * Treats a chapter as unlocked when either of two tables says so: a branch unlock inside the
 * chapter, or a record for the chapter itself. Writes go to the chapter records alone, while both
 * lookups read the two tables together.
 */
#include "server/story/ChapterUnlocks.h"

namespace server {

void ChapterUnlocks::add(Connection& db, std::int64_t playerId, int storyId, int chapterId) {
    db.prepare(
          "INSERT OR IGNORE INTO chapter_unlock_records (player_id, story_id, chapter_id) VALUES (?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .run();
}

std::string ChapterUnlocks::flag(Connection& db, std::int64_t playerId, int storyId, int chapterId) {
    // The integer division maps a branch to its chapter: branch 123 gives 12. One row from either
    // half settles the answer, hence LIMIT 1.
    auto query = db.prepare(
        "SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id / 10 = ? UNION ALL "
        "SELECT 1 FROM chapter_unlock_records WHERE player_id = ? AND story_id = ? AND chapter_id = ? LIMIT 1");
    query.bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .bind(4, playerId)
        .bind(5, storyId)
        .bind(6, chapterId);
    return query.step() ? "1" : "0";
}

std::vector<int> ChapterUnlocks::chapters(Connection& db, std::int64_t playerId, int storyId) {
    // UNION drops duplicates, so a chapter held both ways is listed once. The numbered parameters
    // let both halves share two bound values.
    auto query = db.prepare(
        "SELECT branch_id / 10 AS c FROM branch_unlocks WHERE player_id = ?1 AND story_id = ?2 UNION "
        "SELECT chapter_id FROM chapter_unlock_records WHERE player_id = ?1 AND story_id = ?2 ORDER "
        "BY c");
    query.bind(1, playerId).bind(2, storyId);
    return query.ids();
}

}  // namespace server
