#include "server/Economy.h"

#include <algorithm>

#include "server/FreeKeys.h"

namespace server {

APIError shortOf(Currency currency) {
    switch (currency) {
        case Currency::Diamond:
            return APIError::NotEnoughDiamond;
        case Currency::Key:
            return APIError::NotEnoughKey;
        case Currency::SkipTicket:
            return APIError::NotEnoughSkipTicket;
    }
    return APIError::WrongArguments;
}

Economy::Balance Economy::balance(Connection& db, std::int64_t playerId, Currency currency) const {
    auto query = db.prepare("SELECT free, paid FROM currencies WHERE player_id = ? AND kind = ?");
    query.bind(1, playerId).bind(2, storageName(currency));
    if (!query.step()) return {};
    return {query.integer(0), query.integer(1)};
}

void Economy::ledger(Connection& db, std::int64_t playerId, std::string_view currency,
                     std::int64_t freeChange, std::int64_t paidChange, int request) const {
    db.prepare(
          "INSERT INTO ledger (player_id, currency, free_change, paid_change, request, at) VALUES (?, ?, ?, "
          "?, ?, ?)")
        .bind(1, playerId)
        .bind(2, currency)
        .bind(3, freeChange)
        .bind(4, paidChange)
        .bind(5, static_cast<std::int64_t>(request))
        .bind(6, clock_.now())
        .run();
}

APIError Economy::add(Connection& db, std::int64_t playerId, Currency currency, std::int64_t freeChange,
                      std::int64_t paidChange, int request) const {
    const Balance now = balance(db, playerId, currency);
    // Each step stays far inside 64 bits: balances are capped and changes come from the rules.
    if (freeChange > cap_ || paidChange > cap_ || freeChange < -cap_ || paidChange < -cap_)
        return APIError::WrongArguments;
    const Balance after{now.free + freeChange, now.paid + paidChange};
    if (after.free < 0 || after.paid < 0 || after.total() > cap_) return APIError::WrongArguments;
    if (freeChange == 0 && paidChange == 0) return APIError::NoError;
    db.prepare(
          "INSERT INTO currencies (player_id, kind, free, paid) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (player_id, kind) DO UPDATE SET free = ?3, paid = ?4")
        .bind(1, playerId)
        .bind(2, storageName(currency))
        .bind(3, after.free)
        .bind(4, after.paid)
        .run();
    ledger(db, playerId, storageName(currency), freeChange, paidChange, request);
    return APIError::NoError;
}

APIError Economy::spend(Connection& db, std::int64_t playerId, Currency currency, std::int64_t amount,
                        int request) const {
    if (amount < 0 || amount > cap_) return APIError::WrongArguments;
    if (amount == 0) return APIError::NoError;
    const std::int64_t freeKeys =
        currency == Currency::Key ? freeKey(db, playerId, clock_.now()).value_or(0) : 0;
    const Balance held = balance(db, playerId, currency);
    if (freeKeys + held.total() < amount) return shortOf(currency);

    const std::int64_t fromKey = std::min(freeKeys, amount);
    const std::int64_t fromFree = std::min(held.free, amount - fromKey);
    const std::int64_t fromPaid = amount - fromKey - fromFree;
    if (fromKey > 0) {
        db.prepare("UPDATE free_keys SET amount = amount - ?, used_at = ? WHERE player_id = ?")
            .bind(1, fromKey)
            .bind(2, clock_.now())
            .bind(3, playerId)
            .run();
        ledger(db, playerId, "free_key", -fromKey, 0, request);
    }
    if (fromFree > 0 || fromPaid > 0) return add(db, playerId, currency, -fromFree, -fromPaid, request);
    return APIError::NoError;
}

}  // namespace server
