#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "net/protocol/APIError.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"

namespace server {

// Moving an account to another device. The account's device asks for a transfer code; the new
// device presents the account's id with that code and receives the account's new device secret,
// so the old device's secret stops working. Codes are kept only as SHA-256 hashes. A claimed code
// stays usable until the account next logs in, so a device that lost the reply before it kept the
// secret can claim again (each claim replaces the secret); the login with the secret ends the code.
// Every operation runs inside the caller's write transaction.
class Transfer {
public:
    static constexpr std::size_t kCodeLength = 16;

    Transfer(const Accounts& accounts, const Clock& clock) : accounts_(accounts), clock_(clock) {}

    // Request 1500: a fresh code for the player's account, replacing any earlier one.
    std::string issueCode(Connection& db, std::int64_t playerId) const;

    struct TakenOver {
        std::string deviceSecret;  // the account's new device secret
        std::string password;      // a session for the account, replacing every other
    };
    // Request 1501: IncorrectTransferCode unless `code` is the account's current code (an unknown
    // account reads the same, so ids cannot be probed).
    std::variant<TakenOver, APIError> takeOver(Connection& db, std::int64_t playerId, std::string_view code) const;

    // After a login of the account: a claimed code has served its purpose.
    void loggedIn(Connection& db, std::int64_t playerId) const;

private:
    const Accounts& accounts_;
    const Clock& clock_;
};

}  // namespace server
