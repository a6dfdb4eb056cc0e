/*
 * Keeps finished replies in the request_tokens table, where a lookup by player and token returns
 * the number, parameter digest and reply for the caller to compare with the new request.
 */
#include "server/RequestTokens.h"

#include "server/Secrets.h"

namespace server {

std::string paramsDigest(std::string_view paramText) { return sha256Hex(paramText); }

std::optional<StoredReply> storedReply(Connection& db, std::int64_t playerId, std::string_view token) {
    auto query =
        db.prepare("SELECT number, params, reply FROM request_tokens WHERE player_id = ? AND token = ?");
    query.bind(1, playerId).bind(2, token);
    if (!query.step()) return std::nullopt;
    return StoredReply{static_cast<int>(query.integer(0)), query.text(1), query.text(2)};
}

void storeReply(Connection& db, std::int64_t playerId, std::string_view token, const StoredReply& reply,
                std::int64_t now) {
    // Clears old rows of all players on each store, so no timer is needed: at 100000 seconds, rows
    // from before 13600 go. The lookup doesn't test age itself.
    db.prepare("DELETE FROM request_tokens WHERE at < ?").bind(1, now - kTokenKeepSeconds).run();
    db.prepare(
          "INSERT INTO request_tokens (player_id, token, number, params, reply, at) VALUES (?, ?, ?, ?, ?, "
          "?)")
        .bind(1, playerId)
        .bind(2, token)
        .bind(3, static_cast<std::int64_t>(reply.number))
        .bind(4, reply.params)
        .bind(5, reply.reply)
        .bind(6, now)
        .run();
}

}  // namespace server
