#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/protocol/records/dbPlayerStoryRecord.h"
#include "server/Database.h"
#include "server/Rules.h"
#include "server/story/StoryRecords.h"

namespace server {

// The player's progress in a story across its stores (server/story/): what an unlock charges and
// what it writes, and the compound record texts the client reads. It stores nothing of its own;
// every operation runs inside the caller's transaction; "-1" is the protocol's "no record".
class StoryProgress {
public:
    static constexpr int kMainStory = StoryRecords::kMainStory;

    explicit StoryProgress(const Rules& rules) : rules_(rules), records_(rules) {}

    const StoryRecords& records() const { return records_; }

    // Request 1100: branch;unlock keys;voiced unlock keys;replay keys per branch, in story order,
    // joined by "#". The voiced figure is what a voiced unlock that pays for no fork charges this
    // player now (the voice difference for a branch unlocked without voice, 0 once voiced).
    std::optional<std::string> chapterKeyState(Connection& db, std::int64_t playerId, int storyId) const;

    // The keys an unlock (901) or a replay (915) of `branch` charges the player now. `fork`: the
    // unlock pays for forks of the branch raised since, and is charged as a first unlock. None: an
    // unlock of a branch unlocked already without voice asked, or with voice already, costs nothing
    // and changes nothing.
    std::optional<std::int64_t> branchCharge(Connection& db, std::int64_t playerId, int storyId,
                                             const BranchRule& branch, bool replay, bool voice,
                                             bool fork) const;
    // Up to the story record's unlocked branch, or unlocked on its own.
    bool branchUnlocked(Connection& db, std::int64_t playerId, int storyId, int branchId) const;
    // The unlock record of a branch, and the story record's unlocked branch raised to it.
    void recordUnlock(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                      const dbPlayerStoryRecord& record, std::int64_t now) const;

    // Request 918, for a known story (Forks::text).
    std::optional<std::string> divergence(Connection& db, std::int64_t playerId, int storyId) const;
    // Request 3001: paid answers & favourability & - & fragments & achievements & - & unlock flag & wallet.
    std::optional<std::string> playerState(Connection& db, std::int64_t playerId, int storyId,
                                           int chapterId) const;
    // Request 3002: paid answers & story record & - & fragments & achievements & - & unlock flag.
    std::optional<std::string> playerStateContinue(Connection& db, std::int64_t playerId, int storyId,
                                                   int chapterId) const;
    // Request 3003: fragments & side-story states & story record & shop list. No side story has a
    // state of its own yet, and the shop list travels with the shop's requests.
    std::optional<std::string> sideStoryState(Connection& db, std::int64_t playerId, int storyId) const;

private:
    const Rules& rules_;
    StoryRecords records_;
};

}  // namespace server
