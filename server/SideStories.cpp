/*
 * Keeps a player's side stories in two tables: side_stories for the unlocked and finished numbers,
 * side_story_fragments for the flags text. Each call runs one statement and holds nothing in
 * memory. Writing one table does not touch the other, so flags can exist for a side story without
 * a state row. unlock needs no earlier addEmpty, and the two may run in either order with the same
 * outcome.
 */
#include "server/SideStories.h"

#include "server/story/RowText.h"

namespace server {

namespace {

// How many fragments the flags text ("1"/"0" per fragment joined by ":") holds, in SQL.
constexpr std::string_view kFragmentCount = "(length(f.flags) - length(replace(f.flags, '1', '')))";

}  // namespace

std::optional<SideStories::State> SideStories::state(Connection& db, std::int64_t playerId, int storyId,
                                                     int sideStoryId) {
    auto query = db.prepare(
        "SELECT unlocked, finished FROM side_stories WHERE player_id = ? AND story_id = ? AND "
        "side_story_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, sideStoryId);
    // No row gives none, which differs from a stored row with both numbers at 0.
    if (!query.step()) return std::nullopt;
    return State{query.integer(0), query.integer(1)};
}

void SideStories::unlock(Connection& db, std::int64_t playerId, int storyId, int sideStoryId) {
    // On an existing row only the unlocked column changes, so its finished value survives;
    // replacing the row would lose it.
    db.prepare(
          "INSERT INTO side_stories (player_id, story_id, side_story_id, unlocked) VALUES "
          "(?, ?, ?, 1) "
          "ON CONFLICT (player_id, story_id, side_story_id) DO UPDATE SET unlocked = 1")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, sideStoryId)
        .run();
}

std::vector<int> SideStories::unlocked(Connection& db, std::int64_t playerId, int storyId) {
    auto query = db.prepare(
        "SELECT side_story_id FROM side_stories WHERE player_id = ? AND story_id = ? AND unlocked = "
        "1 "
        "ORDER BY side_story_id");
    query.bind(1, playerId).bind(2, storyId);
    return query.ids();
}

void SideStories::addEmpty(Connection& db, std::int64_t playerId, int storyId, int sideStoryId) {
    // An existing row stays as it is, so a repeated call cannot lock an unlocked side story again.
    db.prepare(
          "INSERT OR IGNORE INTO side_stories (player_id, story_id, side_story_id) VALUES (?, ?, "
          "?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, sideStoryId)
        .run();
}

std::optional<std::string> SideStories::fragmentFlags(Connection& db, std::int64_t playerId, int storyId,
                                                      int sideStoryId) {
    auto query = db.prepare(
        "SELECT flags FROM side_story_fragments WHERE player_id = ? AND story_id = ? AND side_story_id = ?");
    query.bind(1, playerId).bind(2, storyId).bind(3, sideStoryId);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

void SideStories::setFragmentFlags(Connection& db, std::int64_t playerId, int storyId, int sideStoryId,
                                   std::string_view flags) {
    // The text is replaced whole, not merged, so the caller passes the flags already found along
    // with the new one.
    db.prepare(
          "INSERT OR REPLACE INTO side_story_fragments (player_id, story_id, side_story_id, flags) VALUES "
          "(?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, storyId)
        .bind(3, sideStoryId)
        .bind(4, flags)
        .run();
}

std::string SideStories::fragmentsText(Connection& db, std::int64_t playerId, int storyId) {
    // Side story 12 with flags "1:0" becomes the row "12;1:0".
    auto query = db.prepare(
        "SELECT side_story_id || ';' || flags FROM side_story_fragments WHERE player_id = ? AND story_id = ? "
        "ORDER BY side_story_id");
    query.bind(1, playerId).bind(2, storyId);
    return joinRows(query, '%');
}

std::int64_t SideStories::fragmentTotal(Connection& db, std::int64_t playerId, int storyId) {
    // "1:0:1" is 5 characters long and 3 without its ones, so it adds 2. The counting expression
    // reads f.flags, so the table must keep the alias f. A sum over no rows is NULL, which
    // coalesce turns into 0.
    auto query = db.prepare("SELECT coalesce(sum(" + std::string(kFragmentCount) +
                            "), 0) FROM side_story_fragments f WHERE f.player_id = ? AND f.story_id = ?");
    query.bind(1, playerId).bind(2, storyId);
    return query.step() ? query.integer(0) : 0;
}

}  // namespace server
