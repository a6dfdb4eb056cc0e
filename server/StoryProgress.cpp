#include "server/StoryProgress.h"

#include <map>
#include <vector>

#include "server/Clock.h"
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

std::optional<dbPlayerStoryRecord> StoryProgress::record(Connection& db, std::int64_t playerId,
                                                         int storyId) const {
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
        out += std::to_string(b.id) + ";" + std::to_string(b.unlockKeys) + ";" + std::to_string(voiced) +
               ";" + std::to_string(b.replayKeys);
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

void StoryProgress::addUnlimitedReplay(Connection& db, std::int64_t playerId, int storyId, int chapter,
                                       std::int64_t now) const {
    db.prepare(
          "INSERT INTO unlimited_replays (player_id, story_id, chapter_id, unlocked_at) VALUES (?, "
          "?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapter)
        .bind(4, now)
        .run();
}

std::vector<int> StoryProgress::unlimitedReplays(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT chapter_id FROM unlimited_replays WHERE player_id = ? AND story_id = ? ORDER BY "
        "chapter_id");
    query.bind(1, playerId).bind(2, storyId);
    return query.ids();
}

std::optional<std::string> StoryProgress::divergence(Connection& db, std::int64_t playerId,
                                                     int storyId) const {
    const StoryRule* story = rules_.story(storyId);
    if (!story) return std::nullopt;
    std::map<std::pair<int, int>, int> stored;
    auto query = db.prepare(
        "SELECT branch_id, fork_index, coalesce(owed_from, value) FROM divergence WHERE player_id = ? AND story_id = ?");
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

std::string StoryProgress::paidAnswers(Connection& db, std::int64_t playerId, int storyId,
                                       int chapterId) const {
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

std::string StoryProgress::chapterUnlocked(Connection& db, std::int64_t playerId, int storyId,
                                           int chapterId) const {
    // The flag tells whether the player holds an unlock record of any branch of the chapter.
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

bool StoryProgress::branchUnlocked(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    const auto story = record(db, playerId, storyId);
    if (story && branchId <= story->UnlockChapter_ID) return true;
    auto query =
        db.prepare("SELECT 1 FROM branch_unlocks WHERE player_id = ? AND story_id = ? AND branch_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

bool StoryProgress::chapterReached(Connection& db, std::int64_t playerId, int storyId, int chapterId) const {
    const auto story = record(db, playerId, storyId);
    return story && story->UnlockChapter_ID / 10 >= chapterId;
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

void StoryProgress::raise(Connection& db, std::int64_t playerId, int storyId,
                          const dbPlayerStoryRecord& record, bool current, int branchId) const {
    db.prepare(
          "INSERT OR IGNORE INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, record.CurrentChapter_ID)
        .bind(4, record.UnlockChapter_ID)
        .run();
    db.prepare(current ? "UPDATE story_records SET current_branch = max(current_branch, ?) WHERE player_id = "
                         "? AND story_id = ?"
                       : "UPDATE story_records SET unlock_branch = max(unlock_branch, ?) WHERE player_id = ? "
                         "AND story_id = ?")
        .bind(1, branchId)
        .bind(2, playerId)
        .bind(3, storyId)
        .run();
}

void StoryProgress::raiseUnlocked(Connection& db, std::int64_t playerId, int storyId,
                                  const dbPlayerStoryRecord& record, int branchId) const {
    raise(db, playerId, storyId, record, false, branchId);
}

void StoryProgress::raiseCurrent(Connection& db, std::int64_t playerId, int storyId,
                                 const dbPlayerStoryRecord& record, int branchId) const {
    raise(db, playerId, storyId, record, true, branchId);
}

void StoryProgress::recordUnlock(Connection& db, std::int64_t playerId, int storyId, int branchId, bool voice,
                                 const dbPlayerStoryRecord& record, std::int64_t now) const {
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, std::int64_t{voice ? 1 : 0})
        .bind(5, gameDateTime(now))
        .run();
    raiseUnlocked(db, playerId, storyId, record, branchId);
}

void StoryProgress::recordVoice(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                std::int64_t now) const {
    db.prepare(
          "INSERT INTO branch_unlocks (player_id, story_id, branch_id, voice, unlocked_at) VALUES (?, ?, ?, 1, "
          "?) ON CONFLICT (player_id, story_id, branch_id) DO UPDATE SET voice = 1")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, gameDateTime(now))
        .run();
}

bool StoryProgress::owesFork(Connection& db, std::int64_t playerId, int storyId, int branchId) const {
    auto query = db.prepare(
        "SELECT 1 FROM divergence WHERE player_id = ? AND story_id = ? AND branch_id = ? AND owed_from IS NOT "
        "NULL");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

void StoryProgress::settleForks(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                bool paid) const {
    db.prepare(
          paid ? "UPDATE divergence SET owed_from = NULL WHERE player_id = ? AND story_id = ? AND branch_id "
                 "= ? AND owed_from IS NOT NULL"
               : "UPDATE divergence SET value = owed_from, owed_from = NULL WHERE player_id = ? AND "
                 "story_id = ? AND branch_id = ? AND owed_from IS NOT NULL")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .run();
}

bool StoryProgress::answerPaid(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part,
                               int answer) const {
    auto paid = db.prepare(
        "SELECT 1 FROM paid_answers WHERE player_id = ? AND story_id = ? AND chapter_id = ? AND "
        "chat_part = ? AND answer = ?");
    paid.bind(1, playerId).bind(2, storyId).bind(3, chapterId).bind(4, part).bind(5, answer);
    return paid.step();
}

void StoryProgress::recordPaidAnswer(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                                     int part, int answer) const {
    db.prepare(
          "INSERT INTO paid_answers (player_id, story_id, chapter_id, chat_part, answer) VALUES (?, "
          "?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .bind(4, part)
        .bind(5, answer)
        .run();
}

void StoryProgress::setFavourability(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                     std::string_view pairs) const {
    db.prepare(
          "INSERT OR REPLACE INTO favourability (player_id, story_id, branch_id, pairs) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, pairs)
        .run();
}

void StoryProgress::setWallet(Connection& db, std::int64_t playerId, int storyId, int branchId,
                              int cash) const {
    db.prepare(
          "INSERT OR REPLACE INTO wallets (player_id, story_id, branch_id, cash) VALUES (?, ?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, cash)
        .run();
}

void StoryProgress::setQuestionAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                                       std::string_view choices) const {
    db.prepare(
          "INSERT OR REPLACE INTO question_answers (player_id, story_id, chapter_id, choices) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .bind(4, choices)
        .run();
}

bool StoryProgress::recordAchievement(Connection& db, std::int64_t playerId, int storyId, int achievementId,
                                      int type) const {
    auto count = db.prepare(
        "SELECT count(*), coalesce(sum(achievement_id = ?), 0) FROM achievements WHERE "
        "player_id = ? AND story_id = ?");
    count.bind(1, achievementId).bind(2, playerId).bind(3, storyId);
    if (count.step() && count.integer(1) == 0 && count.integer(0) >= kAchievementCap) return false;
    db.prepare(
          "INSERT OR IGNORE INTO achievements (player_id, story_id, achievement_id, type) VALUES (?, "
          "?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, achievementId)
        .bind(4, type)
        .run();
    return true;
}

std::optional<StoryProgress::StoredFork> StoryProgress::storedFork(Connection& db, std::int64_t playerId,
                                                                   int storyId, int branchId,
                                                                   int forkIndex) const {
    auto stored = db.prepare(
        "SELECT value, coalesce(owed_from, -1) FROM divergence WHERE player_id = ? AND story_id = ? AND "
        "branch_id = ? AND fork_index = ?");
    stored.bind(1, playerId).bind(2, storyId).bind(3, branchId).bind(4, forkIndex);
    if (!stored.step()) return std::nullopt;
    const auto owedFrom = stored.integer(1);
    return StoredFork{static_cast<int>(stored.integer(0)),
                      owedFrom >= 0 ? std::optional<int>(static_cast<int>(owedFrom)) : std::nullopt};
}

void StoryProgress::setFork(Connection& db, std::int64_t playerId, int storyId, int branchId, int forkIndex,
                            int value, std::optional<int> owedFrom) const {
    auto write = db.prepare(
        "INSERT OR REPLACE INTO divergence (player_id, story_id, branch_id, fork_index, value, owed_from) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    write.bind(1, playerId).bind(2, storyId).bind(3, branchId).bind(4, forkIndex).bind(5, value);
    if (owedFrom) write.bind(6, static_cast<std::int64_t>(*owedFrom));
    write.run();
}

void StoryProgress::recordChapterUnlock(Connection& db, std::int64_t playerId, int storyId,
                                        int chapterId) const {
    db.prepare(
          "INSERT OR IGNORE INTO chapter_unlock_records (player_id, story_id, chapter_id) VALUES (?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .run();
}

std::vector<int> StoryProgress::unlockedChapters(Connection& db, std::int64_t playerId, int storyId) const {
    auto query = db.prepare(
        "SELECT branch_id / 10 AS c FROM branch_unlocks WHERE player_id = ?1 AND story_id = ?2 UNION "
        "SELECT chapter_id FROM chapter_unlock_records WHERE player_id = ?1 AND story_id = ?2 ORDER "
        "BY c");
    query.bind(1, playerId).bind(2, storyId);
    return query.ids();
}

std::optional<std::string> StoryProgress::playerState(Connection& db, std::int64_t playerId, int storyId,
                                                      int chapterId) const {
    if (!rules_.story(storyId)) return std::nullopt;
    return paidAnswers(db, playerId, storyId, chapterId) + '&' + favourability(db, playerId, storyId) +
           "&-1&" + fragments(db, playerId, storyId) + '&' + achievements(db, playerId, storyId) + "&-1&" +
           chapterUnlocked(db, playerId, storyId, chapterId) + '&' + wallet(db, playerId, storyId);
}

std::optional<std::string> StoryProgress::playerStateContinue(Connection& db, std::int64_t playerId,
                                                              int storyId, int chapterId) const {
    const auto story = record(db, playerId, storyId);
    if (!story) return std::nullopt;
    return paidAnswers(db, playerId, storyId, chapterId) + '&' + story->ToNetString() + "&-1&" +
           fragments(db, playerId, storyId) + '&' + achievements(db, playerId, storyId) + "&-1&" +
           chapterUnlocked(db, playerId, storyId, chapterId);
}

std::optional<std::string> StoryProgress::sideStoryState(Connection& db, std::int64_t playerId,
                                                         int storyId) const {
    const auto story = record(db, playerId, storyId);
    if (!story) return std::nullopt;
    return fragments(db, playerId, storyId) + "&-1&" + story->ToNetString() + '&';
}

}  // namespace server
