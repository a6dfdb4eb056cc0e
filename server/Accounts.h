#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/protocol/APIError.h"
#include "net/protocol/records/dbPlayerInfo.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/Rules.h"

namespace server {

enum class Currency { Diamond, Key, SkipTicket };
std::string_view storageName(Currency currency);
std::optional<Currency> currencyNamed(std::string_view name);  // "diamond", "key", "skip_ticket"

// Players, their device secrets, sessions and currencies. Every operation runs inside the
// caller's transaction on `db`; secrets are kept only as SHA-256 hashes.
class Accounts {
public:
    // The most of one currency, free and paid together, that an account holds: the row the
    // client reads carries 32-bit numbers.
    static constexpr std::int64_t kDefaultBalanceCap = 2'000'000'000;

    // `balanceCap` bounds the balances the account's opening grants may set.
    Accounts(const Rules& rules, const Clock& clock, std::int64_t balanceCap = kDefaultBalanceCap)
        : rules_(rules), clock_(clock), balanceCap_(balanceCap) {}

    struct Created {
        std::int64_t playerId = 0;
        std::string deviceSecret;  // shown once, to the device that asked; never stored in the clear
    };
    // A new player with the rules' opening grants (in the ledger), story records and free key.
    Created create(Connection& db, std::string_view deviceName) const;

    struct LoggedIn {
        dbPlayerInfo row;
        std::string password;      // the fresh session password; replaces any earlier one
        std::string deviceSecret;  // only for an account created by this login, else ""
    };
    // Player id -1 creates an account; any other id must exist and come with its device secret.
    // `creationToken` is the account-creating login's request token: sent again (its reply lost,
    // the device still without an account) it logs in to the account it made, with a new device
    // secret, and makes none. It serves until the device logs in with that account's secret, a day
    // at most.
    std::variant<LoggedIn, APIError> login(Connection& db, std::int64_t playerId, std::string_view deviceName,
                                           std::string_view deviceSecret,
                                           std::string_view creationToken = {}) const;

    static constexpr std::int64_t kCreationTokenKeepSeconds = 24 * 3600;

    // NoError when `password` is the player's current session password.
    APIError checkSession(Connection& db, std::int64_t playerId, std::string_view password) const;

    // The row the client reads, totals included.
    std::optional<dbPlayerInfo> row(Connection& db, std::int64_t playerId) const;

    // A fresh session password for the player; replaces any earlier one, so other devices' next
    // requests are refused.
    std::string openSession(Connection& db, std::int64_t playerId) const;

    // The device the player last named, shown to support.
    void setDeviceName(Connection& db, std::int64_t playerId, std::string_view deviceName) const;

private:
    // The account an earlier login with `creationToken` made, when it still serves.
    std::optional<std::int64_t> createdWith(Connection& db, std::string_view creationToken) const;

    const Rules& rules_;
    const Clock& clock_;
    std::int64_t balanceCap_;
};

}  // namespace server
