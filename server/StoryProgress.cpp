/*
 * Prices and records branch unlocks and assembles the "&"-joined texts that describe a player's
 * progress, combining the story rules, the story record and the separate stores. branchCharge only
 * reads, and recordUnlock does the writing. The charge has to be worked out first: once the branch
 * counts as unlocked, the same call prices a voice upgrade or returns none. The text builders
 * return none when the story or the player's record they depend on is not found.
 */
#include "server/StoryProgress.h"

#include "server/SideStories.h"
#include "server/story/Achievements.h"
#include "server/story/BranchEndRecords.h"
#include "server/story/BranchUnlocks.h"
#include "server/story/ChapterUnlocks.h"
#include "server/story/Forks.h"
#include "server/story/PaidAnswers.h"
#include "server/story/UnlimitedReplays.h"

namespace server {

std::optional<std::string> StoryProgress::chapterKeyState(Connection& db, std::int64_t playerId,
                                                          int storyId) const {
    const StoryRule* story = rules_.story(storyId);
    if (!story) return std::nullopt;
    std::string out;
    for (const auto& b : story->branches) {
        if (!out.empty()) out += '#';
        // None means there is nothing left to buy, which the text shows as 0. With 3 unlock keys
        // and a voice multiplier of 2, a locked branch shows 6, one unlocked without voice 3 and a
        // voiced one 0.
        const auto voiced = branchCharge(db, playerId, storyId, b, false, true, false).value_or(0);
        out += std::to_string(b.id) + ";" + std::to_string(b.unlockKeys) + ";" + std::to_string(voiced) +
               ";" + std::to_string(b.replayKeys);
    }
    return out;
}

// None and 0 are different answers: none means there is no unlock to make, 0 means one that is
// free. A replay or a fork payment is not treated as an upgrade, so it does not return none.
std::optional<std::int64_t> StoryProgress::branchCharge(Connection& db, std::int64_t playerId, int storyId,
                                                        const BranchRule& branch, bool replay, bool voice,
                                                        bool fork) const {
    // Unlocked already: only a voiced unlock of a branch unlocked without voice costs, the
    // difference between the two prices.
    const bool upgrade = !replay && !fork && branchUnlocked(db, playerId, storyId, branch.id);
    if (upgrade && (!voice || BranchUnlocks::voiced(db, playerId, storyId, branch.id))) return std::nullopt;
    // Ownership is looked up by the branch id without its last digit, so branches 120 to 129 share
    // the entry 12. The test comes after the one for an existing unlock, which therefore still
    // gives none rather than 0.
    if (UnlimitedReplays::owned(db, playerId, storyId, branch.id / 10)) return 0;
    const std::int64_t keys = replay ? branch.replayKeys : branch.unlockKeys;
    const std::int64_t multiplier = voice ? rules_.economy.voiceMultiplier : 1;
    // An upgrade pays only the part the first unlock left out: with 3 keys and a multiplier of 3,
    // a first voiced unlock costs 9 and an upgrade 3 * (3 - 1) = 6.
    return keys * (upgrade ? multiplier - 1 : multiplier);
}

bool StoryProgress::branchUnlocked(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    const auto story = records_.record(db, playerId, storyId);
    // The record's value covers every branch id up to it: at 35, branch 34 counts as unlocked even
    // with no unlock of its own. Higher ids, or a player without a record, depend on the separate
    // unlocks.
    if (story && branchId <= story->UnlockChapter_ID) return true;
    return BranchUnlocks::held(db, playerId, storyId, branchId);
}

void StoryProgress::recordUnlock(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                                 const dbPlayerStoryRecord& record, std::int64_t now) const {
    // The separate unlock is what keeps the voice choice; the story record is raised by branch id
    // alone.
    BranchUnlocks::add(db, playerId, storyId, branchId, voice, now);
    records_.raiseUnlocked(db, playerId, storyId, record, branchId);
}

std::optional<std::string> StoryProgress::divergence(Connection& db, std::int64_t playerId,
                                                     int storyId) const {
    const StoryRule* story = rules_.story(storyId);
    if (!story) return std::nullopt;
    return Forks::text(db, playerId, *story);
}

std::optional<std::string> StoryProgress::playerState(Connection& db, std::int64_t playerId, int storyId,
                                                      int chapterId) const {
    // Only the story has to be known here. A player without a story record still gets an answer,
    // unlike in playerStateContinue.
    if (!rules_.story(storyId)) return std::nullopt;
    return PaidAnswers::text(db, playerId, storyId, chapterId) + '&' +
           BranchEndRecords::favourability(db, playerId, storyId) + "&-1&" +
           SideStories::fragmentsText(db, playerId, storyId) + '&' +
           Achievements::text(db, playerId, storyId) + "&-1&" +
           ChapterUnlocks::flag(db, playerId, storyId, chapterId) + '&' +
           BranchEndRecords::wallet(db, playerId, storyId);
}

std::optional<std::string> StoryProgress::playerStateContinue(Connection& db, std::int64_t playerId,
                                                              int storyId, int chapterId) const {
    const auto story = records_.record(db, playerId, storyId);
    if (!story) return std::nullopt;
    // The fields are told apart by position, so the fixed "-1" entries must stay to keep the later
    // ones in place.
    return PaidAnswers::text(db, playerId, storyId, chapterId) + '&' + story->ToNetString() + "&-1&" +
           SideStories::fragmentsText(db, playerId, storyId) + '&' +
           Achievements::text(db, playerId, storyId) + "&-1&" +
           ChapterUnlocks::flag(db, playerId, storyId, chapterId);
}

std::optional<std::string> StoryProgress::sideStoryState(Connection& db, std::int64_t playerId,
                                                         int storyId) const {
    const auto story = records_.record(db, playerId, storyId);
    if (!story) return std::nullopt;
    // The closing "&" leaves an empty fourth field, the place of the shop list.
    return SideStories::fragmentsText(db, playerId, storyId) + "&-1&" + story->ToNetString() + '&';
}

}  // namespace server
