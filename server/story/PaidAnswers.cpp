/*
 * Records each bought answer as a row keyed by chapter, chat part and answer number. One method
 * checks for a single answer, one adds it, and one lists a chapter's answers as text through
 * joinRows.
 */
#include "server/story/PaidAnswers.h"

#include "server/story/RowText.h"

namespace server {

bool PaidAnswers::paid(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part,
                       int answer) {
    auto paid = db.prepare(
        "SELECT 1 FROM paid_answers WHERE player_id = ? AND story_id = ? AND chapter_id = ? AND "
        "chat_part = ? AND answer = ?");
    paid.bind(1, playerId).bind(2, storyId).bind(3, chapterId).bind(4, part).bind(5, answer);
    return paid.step();
}

// Inserts without looking for an existing row; paid is the check for an answer already bought.
void PaidAnswers::add(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part,
                      int answer) {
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

std::string PaidAnswers::text(Connection& db, std::int64_t playerId, int storyId, int chapterId) {
    // Sorting by the numeric columns puts part 2 before part 10, which sorting the joined text
    // would not. Answers 1 and 3 of part 2 give "2_1;2_3".
    auto query = db.prepare(
        "SELECT chat_part || '_' || answer FROM paid_answers WHERE player_id = ? AND story_id = ? AND chapter_id = ? "
        "ORDER BY chat_part, answer");
    query.bind(1, playerId).bind(2, storyId).bind(3, chapterId);
    return joinRows(query, ';');
}

}  // namespace server
