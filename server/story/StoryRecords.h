#pragma once

#include <cstdint>
#include <optional>

#include "net/protocol/records/dbPlayerStoryRecord.h"
#include "server/Database.h"
#include "server/Rules.h"

namespace server {

// The story record of each player and story (`story_records`): the current and the highest
// unlocked branch. The only writer of its table; every operation runs inside the caller's
// transaction.
class StoryRecords {
public:
    static constexpr int kMainStory = 1;

    explicit StoryRecords(const Rules& rules) : rules_(rules) {}

    // The stored record, or the new-account record when the player has none for a known story.
    std::optional<dbPlayerStoryRecord> record(Connection& db, std::int64_t playerId, int storyId) const;
    // A new account's record of every story, at the rules' starting branches.
    void open(Connection& db, std::int64_t playerId) const;

    // Raise the record's unlocked or current branch to `branchId`, never lowering it; a player with
    // no stored record starts from `record`.
    void raiseUnlocked(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
                       int branchId) const;
    void raiseCurrent(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
                      int branchId) const;

    // The main story has ended once the record has reached the rules' last main branch.
    bool mainStoryEnded(Connection& db, std::int64_t playerId) const;
    // The record has unlocked a branch of the chapter (or of a later one).
    bool chapterReached(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    // Unlocked by the record, or the branch that follows its highest unlocked one: no branch is
    // skipped on the way through the story.
    bool branchReached(Connection& db, std::int64_t playerId, int storyId, int branchId) const;

private:
    void raise(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
               bool current, int branchId) const;

    const Rules& rules_;
};

}  // namespace server
