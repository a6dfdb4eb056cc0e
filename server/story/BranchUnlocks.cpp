/*
 * Keeps one row per player, story and branch, and answers from it whether the branch is unlocked
 * and whether that unlock has voice. The voiced lookup adds one condition to the plain one, so a
 * voiced branch also counts as held. The two writes differ on a repeat: one is a plain insert, the
 * other updates the row already there.
 */
#include "server/story/BranchUnlocks.h"

#include "server/Clock.h"

namespace server {

bool BranchUnlocks::held(Connection& db, std::int64_t playerId, int storyId, int branchId) {
    auto query =
        db.prepare("SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

bool BranchUnlocks::voiced(Connection& db, std::int64_t playerId, int storyId, int branchId) {
    auto query = db.prepare(
        "SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id = ? AND voice = 1");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

// Needs a branch not yet held: a second row would break the unique key that the conflict clause in
// addVoice relies on.
void BranchUnlocks::add(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                        std::int64_t now) {
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, std::int64_t{voice ? 1 : 0})
        .bind(5, gameDateTime(now))
        .run();
}

void BranchUnlocks::addVoice(Connection& db, std::int64_t playerId, int storyId, int branchId,
                             std::int64_t now) {
    // On a conflict only voice changes, so a branch unlocked earlier keeps its first unlocked_at.
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, 1, "
          "?) ON CONFLICT (player_id, story_id, branch_id) DO UPDATE SET voice = 1")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, gameDateTime(now))
        .run();
}

}  // namespace server
