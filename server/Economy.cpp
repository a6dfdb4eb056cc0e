/*
 * Keeps players' currency balances and free key, writing a ledger row beside each change so that
 * the amounts can be rebuilt from the ledger. Spending draws on the free key, then free currency,
 * then paid, and passes the currency part to `add`, which checks the range and stores the result.
 * New balances are computed from values read earlier and stored as absolute amounts, so callers
 * need a write transaction around the whole call, which also keeps a balance and its ledger row
 * together.
 */
#include "server/Economy.h"

#include <algorithm>

namespace server {

namespace {

constexpr std::string_view kFreeKey = "free_key";

// Numbers the half-days that begin at midnight and noon, game time. Second 14399 gives 43199 /
// 43200 = 0, and 14400, noon in UTC+8, gives 1.
std::int64_t halfDay(std::int64_t unixSeconds) { return (unixSeconds + kGameZoneSeconds) / (12 * 3600); }

}  // namespace

std::string_view storageName(LedgerReason reason) {
    switch (reason) {
        case LedgerReason::Request: return "request";
        case LedgerReason::Opening: return "opening";
        case LedgerReason::Refill: return "refill";
        case LedgerReason::Admin: return "admin";
    }
    return "request";
}

APIError shortOf(Currency currency) {
    switch (currency) {
        case Currency::Diamond: return APIError::NotEnoughDiamond;
        case Currency::Key: return APIError::NotEnoughKey;
        case Currency::SkipTicket: return APIError::NotEnoughSkipTicket;
    }
    return APIError::WrongArguments;
}

Economy::Balance Economy::balance(Connection& db, std::int64_t playerId, Currency currency) const {
    auto query = db.prepare("SELECT free, paid FROM currencies WHERE player_id = ? AND kind = ?");
    query.bind(1, playerId).bind(2, storageName(currency));
    // A player without a row for this currency counts as holding 0 free and 0 paid.
    if (!query.step()) return {};
    return {query.integer(0), query.integer(1)};
}

void Economy::ledger(Connection& db, std::int64_t playerId, std::string_view currency,
                     std::int64_t freeChange, std::int64_t paidChange, int request,
                     LedgerReason reason) const {
    db.prepare(
          "INSERT INTO ledger (player_id, currency, free_change, paid_change, request, reason, at) VALUES (?, ?, "
          "?, ?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, currency)
        .bind(3, freeChange)
        .bind(4, paidChange)
        .bind(5, static_cast<std::int64_t>(request))
        .bind(6, storageName(reason))
        .bind(7, clock_.now())
        .run();
}

APIError Economy::add(Connection& db, std::int64_t playerId, Currency currency, std::int64_t freeChange,
                      std::int64_t paidChange, int request, LedgerReason reason) const {
    const Balance now = balance(db, playerId, currency);
    // Each step stays far inside 64 bits: balances are capped and changes come from the rules.
    if (freeChange > cap_ || paidChange > cap_ || freeChange < -cap_ || paidChange < -cap_)
        return APIError::WrongArguments;
    // With a cap of 2000 and 2500 stored, a change of -100 leaves 2400 and passes the check below,
    // while +1 makes 2501 and is refused.
    const Balance after{now.free + freeChange, now.paid + paidChange};
    // A balance stored past the cap (written before there was one) may still be spent from.
    if (after.free < 0 || after.paid < 0 || (after.total() > cap_ && after.total() > now.total()))
        return APIError::WrongArguments;
    // A change of nothing is still range-checked, but writes neither a balance nor a ledger row.
    if (freeChange == 0 && paidChange == 0) return APIError::NoError;
    db.prepare(
          "INSERT INTO currencies (player_id, kind, free, paid) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (player_id, kind) DO UPDATE SET free = ?3, paid = ?4")
        .bind(1, playerId)
        .bind(2, storageName(currency))
        .bind(3, after.free)
        .bind(4, after.paid)
        .run();
    ledger(db, playerId, storageName(currency), freeChange, paidChange, request, reason);
    return APIError::NoError;
}

APIError Economy::spend(Connection& db, std::int64_t playerId, Currency currency, std::int64_t amount,
                        int request, bool withFreeKey) const {
    if (amount < 0 || amount > cap_) return APIError::WrongArguments;
    if (amount == 0) return APIError::NoError;
    // This may refill the key first, so a key that has just come due counts towards the price. The
    // refill is a write of its own and stays in the caller's transaction even if the spend is then
    // refused.
    const std::int64_t freeKeys =
        currency == Currency::Key && withFreeKey ? freeKey(db, playerId, request).value_or(0) : 0;
    const Balance held = balance(db, playerId, currency);
    // Checked against everything held before anything is deducted, so a refusal takes nothing.
    if (freeKeys + held.total() < amount) return shortOf(currency);

    // For a price of 10 with 1 free key, 6 free and 20 paid, the split is 1, 6 and 3.
    const std::int64_t fromKey = std::min(freeKeys, amount);
    const std::int64_t fromFree = std::min(held.free, amount - fromKey);
    const std::int64_t fromPaid = amount - fromKey - fromFree;
    if (fromKey > 0) {
        // The time of use is stored because `freeKey` measures the next refill from it.
        db.prepare("UPDATE free_keys SET amount = amount - ?, used_at = ? WHERE player_id = ?")
            .bind(1, fromKey)
            .bind(2, clock_.now())
            .bind(3, playerId)
            .run();
        ledger(db, playerId, kFreeKey, -fromKey, 0, request, LedgerReason::Request);
    }
    if (fromFree > 0 || fromPaid > 0) return add(db, playerId, currency, -fromFree, -fromPaid, request);
    return APIError::NoError;
}

void Economy::open(Connection& db, std::int64_t playerId, const NewAccountRule& grants) const {
    for (auto [currency, amount] :
         {std::pair{Currency::Diamond, grants.diamonds}, std::pair{Currency::Key, grants.keys},
          std::pair{Currency::SkipTicket, grants.skipTickets}}) {
        // A plain insert, unlike the upsert in `add`: opening the same player twice fails on the
        // existing row instead of resetting the balance. Grants of 0 get a row too, but no ledger
        // entry.
        db.prepare("INSERT INTO currencies (player_id, kind, free, paid) VALUES (?, ?, ?, 0)")
            .bind(1, playerId)
            .bind(2, storageName(currency))
            .bind(3, amount)
            .run();
        if (amount != 0) ledger(db, playerId, storageName(currency), amount, 0, 0, LedgerReason::Opening);
    }
    db.prepare("INSERT INTO free_keys (player_id, amount) VALUES (?, ?)")
        .bind(1, playerId)
        .bind(2, grants.freeKey)
        .run();
    if (grants.freeKey != 0) ledger(db, playerId, kFreeKey, grants.freeKey, 0, 0, LedgerReason::Opening);
}

std::optional<int> Economy::freeKey(Connection& db, std::int64_t playerId, int request) const {
    auto query = db.prepare(
        "SELECT amount, used_at IS NOT NULL, coalesce(used_at, 0) FROM free_keys WHERE player_id = ?");
    query.bind(1, playerId);
    if (!query.step()) return std::nullopt;
    const int amount = static_cast<int>(query.integer(0));
    const bool used = query.integer(1) != 0;
    // The refill happens on reading, with no timer: a key spent at 11:59 game time is back at
    // 12:00, one spent at 12:00 waits until midnight. It restores a single key however many
    // half-days have passed, and a key that starts at 0 and was never used stays at 0. The old
    // time of use may remain, since an amount of 1 prevents another refill until the key is spent
    // again.
    if (amount == 0 && used && halfDay(query.integer(2)) < halfDay(clock_.now())) {
        db.prepare("UPDATE free_keys SET amount = 1 WHERE player_id = ?").bind(1, playerId).run();
        ledger(db, playerId, kFreeKey, 1, 0, request, LedgerReason::Refill);
        return 1;
    }
    return amount;
}

}  // namespace server
