#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/APIError.h"
#include "server/Database.h"

namespace server {

// Links between an outside (social-network) account and a player. Every operation runs inside
// the caller's transaction.
class OutsideAccounts {
public:
    static constexpr std::size_t kLoginIdCap = 128;

    // Request 1503: "-1" when no player is linked, else "player id;stamp", the stamp being the
    // seconds from the link to the game clock's far end (2050-12-30 23:59:59), as the client reads it.
    static std::string record(Connection& db, int loginType, std::string_view loginId);
    // The player a record names; none for "-1" or a record that does not read.
    static std::optional<std::int64_t> boundPlayer(std::string_view record);
    // Request 1504: links the outside account to the player; AlreadyBinded when it is linked already.
    static APIError insert(Connection& db, std::int64_t playerId, int loginType, std::string_view loginId,
                           std::int64_t now);
    // Request 1505: links the outside account to the player, replacing any earlier link.
    static void update(Connection& db, std::int64_t playerId, int loginType, std::string_view loginId,
                       std::int64_t now);

    // Marks a provider token's nonce used until the token expires; false when any request used it
    // before. Nonces of expired tokens are forgotten first.
    static bool useNonce(Connection& db, std::string_view nonce, std::int64_t expiresAt, std::int64_t now);
};

}  // namespace server
