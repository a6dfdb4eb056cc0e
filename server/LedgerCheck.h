#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/Database.h"

namespace server {

// A currency of an account whose held balance is not what its ledger rows add up to.
struct LedgerDifference {
    std::int64_t playerId = 0;
    std::string currency;  // diamond, key, skip_ticket or free_key
    std::int64_t heldFree = 0;
    std::int64_t heldPaid = 0;
    std::int64_t ledgerFree = 0;
    std::int64_t ledgerPaid = 0;

    bool operator==(const LedgerDifference&) const = default;
};

// Rebuilds every account's currencies and free key from its ledger rows; the ones that differ,
// by player and currency. Runs inside the caller's transaction.
std::vector<LedgerDifference> ledgerDifferences(Connection& db);

// "player 123456789 key: holds free 3 paid 0, the ledger explains free 2 paid 0"
std::string describe(const LedgerDifference& difference);

}  // namespace server
