/*
 * Keeps a counter per fork of a branch, together with the value to fall back to while a raise is
 * unpaid. A raise is stored with set and its owedFrom, owed reports it, and settle ends it by
 * keeping or undoing the raise. Until then the text for the client shows the old value, while
 * stored returns both.
 */
#include "server/story/Forks.h"

#include <map>

namespace server {

std::string Forks::text(Connection& db, std::int64_t playerId, const StoryRule& story) {
    std::map<std::pair<int, int>, int> stored;
    // While a raise is owed, coalesce picks the value before it: value 2 with owed_from 1 reads as
    // 1.
    auto query = db.prepare(
        "SELECT branch_id, fork_index, coalesce(owed_from, value) FROM divergence WHERE player_id = ? AND story_id = ?");
    query.bind(1, playerId).bind(2, story.id);
    while (query.step())
        stored[{static_cast<int>(query.integer(0)), static_cast<int>(query.integer(1))}] =
            static_cast<int>(query.integer(2));

    std::string out;
    // The rules decide which branches and forks appear and in what order, so a stored row they
    // don't list is left out. Branch 12 with start values 0 and 1, and a stored 2 for fork 0,
    // gives "12;2;1".
    for (const auto& b : story.branches) {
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

std::optional<Forks::Stored> Forks::stored(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                           int forkIndex) {
    auto stored = db.prepare(
        "SELECT value, coalesce(owed_from, -1) FROM divergence WHERE player_id = ? AND story_id = ? AND "
        "branch_id = ? AND fork_index = ?");
    stored.bind(1, playerId).bind(2, storyId).bind(3, branchId).bind(4, forkIndex);
    if (!stored.step()) return std::nullopt;
    // The query turns NULL into -1, so an owed value of 0 still counts as owed.
    const auto owedFrom = stored.integer(1);
    return Stored{static_cast<int>(stored.integer(0)),
                  owedFrom >= 0 ? std::optional<int>(static_cast<int>(owedFrom)) : std::nullopt};
}

void Forks::set(Connection& db, std::int64_t playerId, int storyId, int branchId, int forkIndex, int value,
                std::optional<int> owedFrom) {
    auto write = db.prepare(
        "INSERT OR REPLACE INTO divergence (player_id, story_id, branch_id, fork_index, value, owed_from) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    write.bind(1, playerId).bind(2, storyId).bind(3, branchId).bind(4, forkIndex).bind(5, value);
    // A parameter left unbound is NULL in SQLite. As the whole row is replaced, a set without
    // owedFrom also clears a debt stored earlier.
    if (owedFrom) write.bind(6, static_cast<std::int64_t>(*owedFrom));
    write.run();
}

bool Forks::owed(Connection& db, std::int64_t playerId, int storyId, int branchId) {
    auto query = db.prepare(
        "SELECT 1 FROM divergence WHERE player_id = ? AND story_id = ? AND branch_id = ? AND owed_from IS NOT "
        "NULL");
    query.bind(1, playerId).bind(2, storyId).bind(3, branchId);
    return query.step();
}

void Forks::settle(Connection& db, std::int64_t playerId, int storyId, int branchId, bool paid) {
    // For a fork raised from 1 to 2, paid leaves value 2 and unpaid restores 1; both clear
    // owed_from, so settling again changes nothing. SQL reads the old row on the right-hand side,
    // so value gets owed_from before it becomes NULL.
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

}  // namespace server
