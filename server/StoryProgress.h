#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    void addUnlimitedReplay(Connection& db, std::int64_t playerId, int storyId, int chapter,
                            std::int64_t now) const;
    // The chapters of the story with an unlimited replay package, in order.
    std::vector<int> unlimitedReplays(Connection& db, std::int64_t playerId, int storyId) const;

    // Request 918: branch;fork value;... per branch with forks, joined by "%"; stored values
    // override the rules' start values, and a fork raised but not yet paid for shows as before.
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
    // The record has unlocked a branch of the chapter (or of a later one).
    bool chapterReached(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    // Unlocked by the record, or the branch that follows its highest unlocked one: no branch is
    // skipped on the way through the story.
    bool branchReached(Connection& db, std::int64_t playerId, int storyId, int branchId) const;

    // Raise the story record's unlocked or current branch to `branchId`, never lowering it; a
    // player with no stored record starts from `record`.
    void raiseUnlocked(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
                       int branchId) const;
    void raiseCurrent(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
                      int branchId) const;
    // The unlock record of a branch, and the story record's unlocked branch raised to it.
    void recordUnlock(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                      const dbPlayerStoryRecord& record, std::int64_t now) const;
    // Voice bought for a branch already unlocked; a branch that the story record alone unlocks gets
    // its unlock record here.
    void recordVoice(Connection& db, std::int64_t playerId, int storyId, int branchId,
                     std::int64_t now) const;

    // A fork raised from unlockable to unlocked is owed until the branch's unlock pays for it.
    bool owesFork(Connection& db, std::int64_t playerId, int storyId, int branchId) const;
    // Settles the branch's owed forks: paid (kept as raised) or taken back to the value they had.
    void settleForks(Connection& db, std::int64_t playerId, int storyId, int branchId, bool paid) const;

    bool answerPaid(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part,
                    int answer) const;
    void recordPaidAnswer(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part,
                          int answer) const;

    // The records a branch end writes, each replacing the one stored for its branch or chapter.
    void setFavourability(Connection& db, std::int64_t playerId, int storyId, int branchId,
                          std::string_view pairs) const;
    void setWallet(Connection& db, std::int64_t playerId, int storyId, int branchId, int cash) const;
    void setQuestionAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                            std::string_view choices) const;
    // Recorded once: a repeat keeps the first record. False, and nothing recorded, for a new id
    // beyond the player's cap of distinct achievements.
    static constexpr std::int64_t kAchievementCap = 256;
    bool recordAchievement(Connection& db, std::int64_t playerId, int storyId, int achievementId,
                           int type) const;

    // One fork counter as stored; `owedFrom`, the value it was raised from, while its raise waits for
    // the branch's unlock to pay.
    struct StoredFork {
        int value = 0;
        std::optional<int> owedFrom;
    };
    std::optional<StoredFork> storedFork(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                         int forkIndex) const;
    // Sets a fork counter; `owedFrom`, the value it was raised from, while the raise is owed.
    void setFork(Connection& db, std::int64_t playerId, int storyId, int branchId, int forkIndex, int value,
                 std::optional<int> owedFrom) const;

    // A chapter unlocked on its own, outside the branch unlocks; recorded once.
    void recordChapterUnlock(Connection& db, std::int64_t playerId, int storyId, int chapterId) const;
    // The chapters with a branch unlock or a chapter-unlock record, in order.
    std::vector<int> unlockedChapters(Connection& db, std::int64_t playerId, int storyId) const;

private:
    void raise(Connection& db, std::int64_t playerId, int storyId, const dbPlayerStoryRecord& record,
               bool current, int branchId) const;

    const Rules& rules_;
};

}  // namespace server
