/*
 * Audits balances by having the database add up held amounts and ledger changes per player and
 * currency, keeping just the groups that disagree.
 */
#include "server/LedgerCheck.h"

namespace server {

// Each source row puts 0 on the other side, so the outer sums stay apart. Free and paid are
// compared separately: free 3 held against ledger changes +5 and -3 is reported as 3 against 2,
// even if paid matches.
std::vector<LedgerDifference> ledgerDifferences(Connection& db) {
    // Held balances and ledger sums side by side, so a currency that only one of them knows
    // still shows.
    auto query = db.prepare(
        "SELECT player_id, currency, sum(held_free), sum(held_paid), sum(ledger_free), sum(ledger_paid) FROM ("
        "  SELECT player_id, kind AS currency, free AS held_free, paid AS held_paid, 0 AS ledger_free,"
        "         0 AS ledger_paid FROM currencies"
        "  UNION ALL SELECT player_id, 'free_key', amount, 0, 0, 0 FROM free_keys"
        "  UNION ALL SELECT player_id, currency, 0, 0, free_change, paid_change FROM ledger"
        ") GROUP BY player_id, currency "
        "HAVING sum(held_free) <> sum(ledger_free) OR sum(held_paid) <> sum(ledger_paid) "
        "ORDER BY player_id, currency");
    std::vector<LedgerDifference> out;
    // Filled by position, so the SELECT columns must keep the field order of LedgerDifference.
    while (query.step())
        out.push_back({query.integer(0), query.text(1), query.integer(2), query.integer(3), query.integer(4),
                       query.integer(5)});
    return out;
}

std::string describe(const LedgerDifference& d) {
    return "player " + std::to_string(d.playerId) + " " + d.currency + ": holds free " +
           std::to_string(d.heldFree) + " paid " + std::to_string(d.heldPaid) +
           ", the ledger explains free " + std::to_string(d.ledgerFree) + " paid " +
           std::to_string(d.ledgerPaid);
}

}  // namespace server
