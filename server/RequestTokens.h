#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Database.h"

namespace server {

// Replies of paid requests kept under the player and the request's token, so a resend after a lost
// reply gets the first reply and is charged once. Kept a day, and only for a request that changed
// something. Runs inside the request's write transaction, so the reply is stored exactly when its
// charge is.
struct StoredReply {
    int number = 0;
    std::string params;  // the SHA-256 of the parameter text, hex: enough to tell a resend apart
    std::string reply;
};

// What a StoredReply keeps of a request's parameter text.
std::string paramsDigest(std::string_view paramText);

std::optional<StoredReply> storedReply(Connection& db, std::int64_t playerId, std::string_view token);
void storeReply(Connection& db, std::int64_t playerId, std::string_view token, const StoredReply& reply,
                std::int64_t now);

inline constexpr std::int64_t kTokenKeepSeconds = 24 * 3600;
inline constexpr std::size_t kTokenMaxLength = 64;

}  // namespace server
