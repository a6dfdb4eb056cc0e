#pragma once

#include <cstdint>
#include <optional>

#include "net/protocol/APIError.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/Rules.h"

namespace server {

// Why a ledger row was written; stored as its name.
enum class LedgerReason { Request, Opening, Refill, Admin };
std::string_view storageName(LedgerReason reason);

// The one place balances change. Every change runs inside the caller's write transaction and
// writes a ledger row (player, currency, free and paid change, request number or 0, reason,
// time); a refused change writes nothing.
class Economy {
public:
    static constexpr std::int64_t kDefaultCap = Accounts::kDefaultBalanceCap;

    explicit Economy(const Clock& clock, std::int64_t cap = kDefaultCap) : clock_(clock), cap_(cap) {}
    std::int64_t cap() const { return cap_; }

    struct Balance {
        std::int64_t free = 0;
        std::int64_t paid = 0;
        std::int64_t total() const { return free + paid; }
    };
    Balance balance(Connection& db, std::int64_t playerId, Currency currency) const;

    // Adds to the free or paid part. WrongArguments when a rise would pass the cap or a part
    // would fall below 0.
    APIError add(Connection& db, std::int64_t playerId, Currency currency, std::int64_t freeChange,
                 std::int64_t paidChange, int request, LedgerReason reason = LedgerReason::Request) const;

    // Takes `amount`: for keys the free key first, then the free part, then the paid part. An
    // account short of it gets NotEnoughDiamond, NotEnoughKey or NotEnoughSkipTicket and nothing
    // changes. Nothing to take (0) succeeds without a ledger row. `withFreeKey` false leaves the
    // free key out (a price the game compares with the keys alone).
    APIError spend(Connection& db, std::int64_t playerId, Currency currency, std::int64_t amount, int request,
                   bool withFreeKey = true) const;

    // The balance rows and free key of a new account, with its opening grants.
    void open(Connection& db, std::int64_t playerId, const NewAccountRule& grants) const;

    // The free key (0 or 1), refilled first when a half day of the game clock (00:00 and 12:00,
    // the times at which the client asks again) began since its last use. Nothing for an
    // unknown player.
    std::optional<int> freeKey(Connection& db, std::int64_t playerId, int request) const;

private:
    void ledger(Connection& db, std::int64_t playerId, std::string_view currency, std::int64_t freeChange,
                std::int64_t paidChange, int request, LedgerReason reason) const;

    const Clock& clock_;
    std::int64_t cap_;
};

APIError shortOf(Currency currency);

}  // namespace server
