#include "server/StoryProgress.h"

#include <map>
#include <vector>

#include "server/RecordTexts.h"

namespace server {

namespace {

// Runs a query bound to (player, story[, extra]) and joins each row's text with `separator`;
// "-1" when there is no row.
std::string joinRows(Statement& query, char separator, std::string none = "-1") {
    std::string out;
    bool any = false;
    while (query.step()) {
        if (any) out += separator;
        out += query.text(0);
        any = true;
    }
    return any ? out : none;
}

}  // namespace

std::optional<dbPlayerStoryRecord> StoryProgress::record(Connection& db, std::int64_t playerId, int storyId) const {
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
        r.CurrentChapter_ID = rules_.newAccount.currentBranch;
        r.UnlockChapter_ID = rules_.newAccount.unlockBranch;
    }
    return r;
}

bool StoryProgress::mainStoryEnded(Connection& db, std::int64_t playerId) const {
    const StoryRule* rule = rules_.story(kMainStory);
    const auto story = record(db, playerId, kMainStory);
    return rule && story && story->CurrentChapter_ID >= rule->lastBranch();
}

std::optional<std::string> StoryProgress::chapterKeyState(Connection& db, std::int64_t playerId,
                                                          int storyId) const {
    const StoryRule* story = rules_.story(storyId);
    if (!story) return std::nullopt;
    std::string out;
    for (const auto& b : story->branches) {
        if (!out.empty()) out += '#';
        const auto voiced = branchCharge(db, playerId, storyId, b, false, true, false).value_or(0);
        out += std::to_string(b.id) + ";" + std::to_string(b.unlockKeys) + ";" + std::to_string(voiced) + ";" +
               std::to_string(b.replayKeys);
    }
    return out;
}

std::optional<std::int64_t> StoryProgress::branchCharge(Connection& db, std::int64_t playerId, int storyId,
                                                        const BranchRule& branch, bool replay, bool voice,
                                                        bool fork) const {
    // Unlocked already: only a voiced unlock of a branch unlocked without voice costs, the
    // difference between the two prices.
    const bool upgrade = !replay && !fork && branchUnlocked(db, playerId, storyId, branch.id);
    if (upgrade && (!voice || unlockedWithVoice(db, playerId, storyId, branch.id))) return std::nullopt;
    if (ownsUnlimitedReplay(db, playerId, storyId, branch.id / 10)) return 0;
    const std::int64_t keys = replay ? branch.replayKeys : branch.unlockKeys;
    const std::int64_t multiplier = voice ? rules_.economy.voiceMultiplier : 1;
    return keys * (upgrade ? multiplier - 1 : multiplier);
}

bool StoryProgress::unlockedWithVoice(Connection& db, std::int64_t playerId, int storyId,
                                      int branchId) const {
    auto query = db.prepare(
        "SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id = ? AND voice = 1");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

bool StoryProgress::ownsUnlimitedReplay(Connection& db, std::int64_t playerId, int storyId,
                                        int chapter) const {
    auto query =
        db.prepare("SELECT 1 FROM unlimited_replays WHERE player_id = ? AND story_id = ? AND chapter_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapter);
    return query.step();
}

std::optional<std::string> StoryProgress::divergence(Connection& db, std::int64_t playerId, int storyId) const {
    const StoryRule* story = rules_.story(storyId);
    if (!story) return std::nullopt;
    std::map<std::pair<int, int>, int> stored;
    auto query = db.prepare("SELECT branch_id, fork_index, coalesce(owed_from, value) FROM divergence WHERE player_id = ? AND story_id = ?");
    query.bind(1, playerId).bind(2, storyId);
    while (query.step())
        stored[{static_cast<int>(query.integer(0)), static_cast<int>(query.integer(1))}] =
            static_cast<int>(query.integer(2));

    std::string out;
    for (const auto& b : story->branches) {
        if (b.forks.empty()) continue;
        if (!out.empty()) out += '%';
        out += std::to_string(b.id);
        for (std::size_t fork = 0; fork < b.forks.size(); ++fork) {
            auto found = stored.find({b.id, static_cast<int>(fork)});
            out += ';' + std::to_string(found != stored.end() ? found->second : b.forks[fork]);
        }
    }
    return out.empty() ? "-1" : out;
}

std::string StoryProgress::paidAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId) const {
    auto query = db.prepare(
        "SELECT chat_part || '_' || answer FROM paid_answers WHERE player_id = ? AND story_id = ? AND chapter_id = ? "
        "ORDER BY chat_part, answer");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapterId);
    return joinRows(query, ';');
}

std::string StoryProgress::favourability(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT branch_id || '^' || pairs FROM favourability WHERE player_id = ? AND story_id = ? ORDER BY branch_id");
    query.bind(1, playerId).bind(2, storyId);
    // The client re-reads favourability only from a non-empty text, so "none" is empty here.
    return joinRows(query, '%', "");
}

std::string StoryProgress::wallet(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT branch_id || ';' || cash FROM wallets WHERE player_id = ? AND story_id = ? ORDER BY branch_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

std::string StoryProgress::fragments(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT side_story_id || ';' || flags FROM side_story_fragments WHERE player_id = ? AND story_id = ? "
        "ORDER BY side_story_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

std::string StoryProgress::achievements(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT type || ';' || achievement_id FROM achievements WHERE player_id = ? AND story_id = ? "
        "ORDER BY achievement_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

std::string StoryProgress::chapterUnlocked(Connection& db, std::int64_t playerId, int storyId, int chapterId) const {
    // The flag tells whether the player holds an unlock record of any branch of the chapter.
    auto query = db.prepare(
        "SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id / 10 = ? UNION ALL "
        "SELECT 1 FROM chapter_unlock_records WHERE player_id = ? AND story_id = ? AND chapter_id = ? LIMIT 1");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapterId).bind(4, playerId).bind(5, storyId).bind(6, chapterId);
    return query.step() ? "1" : "0";
}

bool StoryProgress::branchUnlocked(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    const auto story = record(db, playerId, storyId);
    if (story && branchId <= story->UnlockChapter_ID) return true;
    auto query = db.prepare("SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

bool StoryProgress::branchReached(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    const StoryRule* rule = rules_.story(storyId);
    const auto story = record(db, playerId, storyId);
    if (!rule || !story) return false;
    int next = story->UnlockChapter_ID;
    for (const auto& b : rule->branches)
        if (b.id > story->UnlockChapter_ID && (next == story->UnlockChapter_ID || b.id < next)) next = b.id;
    return branchId <= next;
}

std::optional<std::string> StoryProgress::playerState(Connection& db, std::int64_t playerId, int storyId,
                                                      int chapterId) const {
    if (!rules_.story(storyId)) return std::nullopt;
    return paidAnswers(db, playerId, storyId, chapterId) + '&' + favourability(db, playerId, storyId) + "&-1&" +
           fragments(db, playerId, storyId) + '&' + achievements(db, playerId, storyId) + "&-1&" +
           chapterUnlocked(db, playerId, storyId, chapterId) + '&' + wallet(db, playerId, storyId);
}

std::optional<std::string> StoryProgress::playerStateContinue(Connection& db, std::int64_t playerId, int storyId,
                                                              int chapterId) const {
    const auto story = record(db, playerId, storyId);
    if (!story) return std::nullopt;
    return paidAnswers(db, playerId, storyId, chapterId) + '&' + story->ToNetString() + "&-1&" +
           fragments(db, playerId, storyId) + '&' + achievements(db, playerId, storyId) + "&-1&" +
           chapterUnlocked(db, playerId, storyId, chapterId);
}

std::optional<std::string> StoryProgress::sideStoryState(Connection& db, std::int64_t playerId, int storyId) const {
    const auto story = record(db, playerId, storyId);
    if (!story) return std::nullopt;
    return fragments(db, playerId, storyId) + "&-1&" + story->ToNetString() + '&';
}

}  // namespace server
