#pragma once

#include <cstdint>

#include "net/protocol/APIError.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"

namespace server {

// The one place balances change. Every change runs inside the request's write transaction and
// writes a ledger row (player, currency, free and paid change, request number, time); a refused
// change writes nothing.
class Economy {
public:
    static constexpr std::int64_t kDefaultCap = Accounts::kDefaultBalanceCap;

    explicit Economy(const Clock& clock) : clock_(clock) {}
    void setCap(std::int64_t cap) { cap_ = cap; }
    std::int64_t cap() const { return cap_; }

    struct Balance {
        std::int64_t free = 0;
        std::int64_t paid = 0;
        std::int64_t total() const { return free + paid; }
    };
    Balance balance(Connection& db, std::int64_t playerId, Currency currency) const;

    // Adds to the free or paid part. WrongArguments when the total would pass the cap or a part
    // would fall below 0.
    APIError add(Connection& db, std::int64_t playerId, Currency currency, std::int64_t freeChange,
                 std::int64_t paidChange, int request) const;

    // Takes `amount`: for keys the free key first, then the free part, then the paid part. An
    // account short of it gets NotEnoughDiamond, NotEnoughKey or NotEnoughSkipTicket and nothing
    // changes. Nothing to take (0) succeeds without a ledger row.
    APIError spend(Connection& db, std::int64_t playerId, Currency currency, std::int64_t amount,
                   int request) const;

private:
    void ledger(Connection& db, std::int64_t playerId, std::string_view currency, std::int64_t freeChange,
                std::int64_t paidChange, int request) const;

    const Clock& clock_;
    std::int64_t cap_ = kDefaultCap;
};

APIError shortOf(Currency currency);

}  // namespace server
