/*
 * Tracks how far a player has come in each story through two branch numbers, the current one and
 * the highest unlocked. Reads go through record, which falls back to the new-account values, and
 * the progress checks compare its result with the rules. Raises go through one shared method that
 * first makes sure a row exists and then moves one of the numbers upwards.
 */
#include "server/story/StoryRecords.h"

#include "server/RecordTexts.h"

namespace server {

std::optional<dbPlayerStoryRecord> StoryRecords::record(Connection& db, std::int64_t playerId,
                                                        int storyId) const {
    // A story the rules don't know gives no record, even if a row is stored for it.
    if (!rules_.story(storyId)) return std::nullopt;
    dbPlayerStoryRecord r;
    r.PLY_ID = netPlayerId(playerId);
    r.Story_ID = storyId;
    auto query = db.prepare(
        "SELECT current_branch, unlock_branch, wait_time, season_pass FROM story_records "
        "WHERE player_id = ? AND story_id = ?");
    query.bind(1, playerId).bind(2, storyId);
    if (query.step()) {
        r.CurrentChapter_ID = static_cast<int>(query.integer(0));
        r.UnlockChapter_ID = static_cast<int>(query.integer(1));
        r.Chapter_Waittime = query.text(2);
        r.PLY_SeasonPass = static_cast<int>(query.integer(3));
    } else {
        // Nothing is written here. The wait time and season pass keep the defaults of the record
        // type; only the branch numbers come from the rules.
        r.CurrentChapter_ID = rules_.newAccount.currentBranch;
        r.UnlockChapter_ID = rules_.newAccount.unlockBranch;
    }
    return r;
}

// Meant for an account without story rows, as the plain insert doesn't skip existing ones the way
// raise does.
void StoryRecords::open(Connection& db, std::int64_t playerId) const {
    const auto& grants = rules_.newAccount;
    for (const auto& story : rules_.stories)
        db.prepare(
              "INSERT INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES (?, ?, ?, ?)")
            .bind(1, playerId)
            .bind(2, story.id)
            .bind(3, grants.currentBranch)
            .bind(4, grants.unlockBranch)
            .run();
}

void StoryRecords::raise(Connection& db, std::int64_t playerId, int storyId,
                         const dbPlayerStoryRecord& record, bool current, int branchId) const {
    // Creates the row from the caller's record if it is missing, because the UPDATE below would
    // otherwise match nothing. An existing row is left alone, so an outdated record can't
    // overwrite it.
    db.prepare(
          "INSERT OR IGNORE INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, record.CurrentChapter_ID)
        .bind(4, record.UnlockChapter_ID)
        .run();
    // max keeps progress from going back: with 35 stored, raising to 32 leaves 35. Both statements
    // take their parameters in the same order, so the binds serve either.
    db.prepare(current ? "UPDATE story_records SET current_branch = max(current_branch, ?) WHERE player_id = "
                         "? AND story_id = ?"
                       : "UPDATE story_records SET unlock_branch = max(unlock_branch, ?) WHERE player_id = ? "
                         "AND story_id = ?")
        .bind(1, branchId)
        .bind(2, playerId)
        .bind(3, storyId)
        .run();
}

void StoryRecords::raiseUnlocked(Connection& db, std::int64_t playerId, int storyId,
                                 const dbPlayerStoryRecord& record, int branchId) const {
    raise(db, playerId, storyId, record, false, branchId);
}

void StoryRecords::raiseCurrent(Connection& db, std::int64_t playerId, int storyId,
                                const dbPlayerStoryRecord& record, int branchId) const {
    raise(db, playerId, storyId, record, true, branchId);
}

bool StoryRecords::mainStoryEnded(Connection& db, std::int64_t playerId) const {
    const StoryRule* rule = rules_.story(kMainStory);
    const auto story = record(db, playerId, kMainStory);
    return rule && story && story->CurrentChapter_ID >= rule->lastBranch();
}

bool StoryRecords::chapterReached(Connection& db, std::int64_t playerId, int storyId, int chapterId) const {
    const auto story = record(db, playerId, storyId);
    // Dividing by 10 gives the chapter of the unlocked branch: 35 reaches chapter 3 and those
    // before it, but not 4.
    return story && story->UnlockChapter_ID / 10 >= chapterId;
}

bool StoryRecords::branchReached(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    const StoryRule* rule = rules_.story(storyId);
    const auto story = record(db, playerId, storyId);
    if (!rule || !story) return false;
    // Starts at the unlocked branch, which also means that no later one has been found yet. The
    // loop then keeps the smallest id above it, so the rules' branches may be in any order. With
    // 12 unlocked and branches 21, 13 and 12, next ends as 13; after the last branch it stays put.
    int next = story->UnlockChapter_ID;
    for (const auto& b : rule->branches)
        if (b.id > story->UnlockChapter_ID && (next == story->UnlockChapter_ID || b.id < next)) next = b.id;
    // Compares numbers only, so an id below next passes even if the story has no such branch.
    return branchId <= next;
}

}  // namespace server
