#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/protocol/records/dbPlayerStoryRecord.h"
#include "server/Database.h"
#include "server/Rules.h"

namespace server {

// The player's progress in a story and the record texts the client reads for it. Every
// operation runs inside the caller's transaction; "-1" is the protocol's "no record".
class StoryProgress {
public:
    static constexpr int kMainStory = 1;

    explicit StoryProgress(const Rules& rules) : rules_(rules) {}

    // The stored record, or the new-account record when the player has none for a known story.
    std::optional<dbPlayerStoryRecord> record(Connection& db, std::int64_t playerId, int storyId) const;

    // The main story has ended once the story record has reached the rules' last main branch.
    bool mainStoryEnded(Connection& db, std::int64_t playerId) const;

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
    bool unlockedWithVoice(Connection& db, std::int64_t playerId, int storyId, int branchId) const;
    bool ownsUnlimitedReplay(Connection& db, std::int64_t playerId, int storyId, int chapter) const;

    // Request 918: branch;fork value;... per branch with forks, joined by "%"; stored values
    // override the rules' start values, and a fork raised but not yet paid for shows as before.
    std::optional<std::string> divergence(Connection& db, std::int64_t playerId, int storyId) const;

    // Request 3001: paid answers & favourability & - & fragments & achievements & - & unlock flag & wallet.
    std::optional<std::string> playerState(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    // Request 3002: paid answers & story record & - & fragments & achievements & - & unlock flag.
    std::optional<std::string> playerStateContinue(Connection& db, std::int64_t playerId, int storyId,
                                                   int chapterId) const;
    // Request 3003: fragments & side-story states & story record & shop list. No side story has a
    // state of its own yet, and the shop list travels with the shop's requests.
    std::optional<std::string> sideStoryState(Connection& db, std::int64_t playerId, int storyId) const;

    // The parts of the record texts, each also sent alone by a request of its own.
    std::string paidAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    std::string favourability(Connection& db, std::int64_t playerId, int storyId) const;
    std::string wallet(Connection& db, std::int64_t playerId, int storyId) const;
    std::string fragments(Connection& db, std::int64_t playerId, int storyId) const;
    std::string achievements(Connection& db, std::int64_t playerId, int storyId) const;
    // "1" when the player holds an unlock of any branch of the chapter or a chapter-unlock record.
    std::string chapterUnlocked(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    // Up to the story record's unlocked branch, or unlocked on its own.
    bool branchUnlocked(Connection& db, std::int64_t playerId, int storyId, int branchId) const;
    // Unlocked by the record, or the branch that follows its highest unlocked one: no branch is
    // skipped on the way through the story.
    bool branchReached(Connection& db, std::int64_t playerId, int storyId, int branchId) const;

private:
    const Rules& rules_;
};

}  // namespace server
