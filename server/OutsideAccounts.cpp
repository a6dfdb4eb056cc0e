/*
 * Stores which player an outside account belongs to, keyed by login type and login id, and turns a
 * link into the text record that clients receive. boundPlayer reads back the player id from the
 * text that record builds, so the two must keep the same layout.
 */
#include "server/OutsideAccounts.h"

#include <charconv>

#include "server/Clock.h"

namespace server {

namespace {
// 2050-12-30 23:59:59 of the game clock, in unix seconds.
constexpr std::int64_t kFarEnd = 2556057599 - kGameZoneSeconds;
}  // namespace

std::string OutsideAccounts::record(Connection& db, int loginType, std::string_view loginId) {
    auto query =
        db.prepare("SELECT player_id, linked_at FROM outside_accounts WHERE login_type = ? AND login_id = ?");
    query.bind(1, std::int64_t{loginType});
    query.bind(2, loginId);
    if (!query.step()) return "-1";
    // The stamp counts down: a link made 100 seconds before kFarEnd by player 42 gives "42;100",
    // and later links give smaller stamps.
    return std::to_string(query.integer(0)) + ";" + std::to_string(kFarEnd - query.integer(1));
}

std::optional<std::int64_t> OutsideAccounts::boundPlayer(std::string_view record) {
    const auto end = record.find(';');
    // The "-1" reply has no semicolon, so it ends here instead of being read as player -1.
    if (end == std::string_view::npos) return std::nullopt;
    std::int64_t id = 0;
    const auto field = record.substr(0, end);
    const auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), id);
    // The whole field must be a number: "42x;100" stops at the x, and an empty or overflowing
    // field sets the error.
    if (error != std::errc() || rest != field.data() + field.size()) return std::nullopt;
    return id;
}

APIError OutsideAccounts::insert(Connection& db, std::int64_t playerId, int loginType,
                                 std::string_view loginId, std::int64_t now) {
    db.prepare(
          "INSERT OR IGNORE INTO outside_accounts (login_type, login_id, player_id, linked_at) VALUES (?, ?, ?, ?)")
        .bind(1, std::int64_t{loginType})
        .bind(2, loginId)
        .bind(3, playerId)
        .bind(4, now)
        .run();
    // An ignored insert changes no row. This holds even when the existing link names the same
    // player.
    return db.changes() == 1 ? APIError::NoError : APIError::AlreadyBinded;
}

void OutsideAccounts::update(Connection& db, std::int64_t playerId, int loginType, std::string_view loginId,
                             std::int64_t now) {
    // The key is the outside account, so a player's links to other outside accounts stay.
    db.prepare(
          "INSERT OR REPLACE INTO outside_accounts (login_type, login_id, player_id, linked_at) VALUES (?, ?, ?, ?)")
        .bind(1, std::int64_t{loginType})
        .bind(2, loginId)
        .bind(3, playerId)
        .bind(4, now)
        .run();
}

bool OutsideAccounts::useNonce(Connection& db, std::string_view nonce, std::int64_t expiresAt,
                               std::int64_t now) {
    db.prepare("DELETE FROM outside_login_nonces WHERE expires_at <= ?").bind(1, now).run();
    db.prepare("INSERT OR IGNORE INTO outside_login_nonces (nonce, expires_at) VALUES (?, ?)")
        .bind(1, nonce)
        .bind(2, expiresAt)
        .run();
    return db.changes() == 1;
}

}  // namespace server
