/*
 * Stores what a player's play of a story leaves behind: favourability and cash per branch, chosen
 * answers per chapter. Each write replaces one whole row, so sending the same record again changes
 * nothing. The values are stored as given, so callers check them first. The reads let SQL build
 * one entry per row and join these in branch order.
 */
#include "server/story/BranchEndRecords.h"

#include "server/story/RowText.h"

namespace server {

void BranchEndRecords::setFavourability(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                        std::string_view pairs) {
    db.prepare(
          "INSERT OR REPLACE INTO favourability (player_id, story_id, branch_id, pairs) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, pairs)
        .run();
}

std::string BranchEndRecords::favourability(Connection& db, std::int64_t playerId, int storyId) {
    auto query = db.prepare(
        "SELECT branch_id || '^' || pairs FROM favourability WHERE player_id = ? AND story_id = ? ORDER BY branch_id");
    query.bind(1, playerId).bind(2, storyId);
    // Passes its own text for no rows, the empty one, unlike the wallet, which keeps the default.
    return joinRows(query, '%', "");
}

void BranchEndRecords::setWallet(Connection& db, std::int64_t playerId, int storyId, int branchId, int cash) {
    // The cash is the new amount for the branch, not added to the stored one.
    db.prepare(
          "INSERT OR REPLACE INTO wallets (player_id, story_id, branch_id, cash) VALUES (?, ?, "
          "?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, branchId)
        .bind(4, cash)
        .run();
}

std::string BranchEndRecords::wallet(Connection& db, std::int64_t playerId, int storyId) {
    // Cash 300 in branch 11 and 50 in branch 12 read back as "11;300%12;50".
    auto query = db.prepare(
        "SELECT branch_id || ';' || cash FROM wallets WHERE player_id = ? AND story_id = ? ORDER BY branch_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

void BranchEndRecords::setQuestionAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                                          std::string_view choices) {
    // The chapter's choices are replaced as one text, never merged with earlier ones.
    db.prepare(
          "INSERT OR REPLACE INTO question_answers (player_id, story_id, chapter_id, choices) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, chapterId)
        .bind(4, choices)
        .run();
}

}  // namespace server
