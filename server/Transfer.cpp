/*
 * Moves an account between devices by exchanging the device secret hash in players, and limits
 * wrong codes in memory. A transfer_codes row starts unclaimed, turns claimed in takeOver while it
 * keeps the old hash, and is removed by beforeLogin when the old device returns or by loggedIn
 * when the new one has logged in. Claims live in their own table and end in the same takeOver.
 * TransferGuard does not call Transfer: the caller asks mayTry before takeOver and reports a
 * failure through wrong.
 */
#include "server/Transfer.h"

#include "server/Secrets.h"
#include "server/ServerLog.h"

namespace server {

namespace {
constexpr std::size_t kDeviceSecretLength = 32;
}

// A row of transfer_codes holds the hash of the code while unclaimed; once claimed (claimed = 1)
// the same column holds the hash of the device secret the claim replaced.

std::string Transfer::issueCode(Connection& db, std::int64_t playerId) const {
    // The plain code exists only in the return value; the table gets its hash, so it cannot be
    // read back later.
    std::string code = randomToken(kCodeLength);
    db.prepare(
          "INSERT OR REPLACE INTO transfer_codes (player_id, code, issued_at, claimed) VALUES (?, ?, ?, 0)")
        .bind(1, playerId)
        .bind(2, sha256Hex(code))
        .bind(3, gameDateTime(clock_.now()))
        .run();
    return code;
}

std::string Transfer::issueClaim(Connection& db, std::int64_t playerId) const {
    std::string code = randomToken(kCodeLength);
    // The account's stale claims go; each account's few claims are read by player.
    db.prepare("DELETE FROM transfer_claims WHERE player_id = ? AND issued_at <= ?")
        .bind(1, playerId)
        .bind(2, gameDateTime(clock_.now() - lifetime_))
        .run();
    db.prepare("INSERT INTO transfer_claims (player_id, code, issued_at) VALUES (?, ?, ?)")
        .bind(1, playerId)
        .bind(2, sha256Hex(code))
        .bind(3, gameDateTime(clock_.now()))
        .run();
    return code;
}

// A match uses the claim up, so this is a step of the takeover and not a mere test. Only the
// matching row is deleted; the account's other claims stay.
bool Transfer::matchesClaim(Connection& db, std::int64_t playerId, std::string_view code) const {
    auto query =
        db.prepare("SELECT id FROM transfer_claims WHERE player_id = ? AND code = ? AND issued_at > ?");
    // The limit mirrors the cleanup in issueClaim: with a lifetime of 600 at time 1000, a claim
    // issued at 400 has expired and one issued at 401 still counts.
    query.bind(1, playerId).bind(2, sha256Hex(code)).bind(3, gameDateTime(clock_.now() - lifetime_));
    if (!query.step()) return false;
    db.prepare("DELETE FROM transfer_claims WHERE id = ?").bind(1, query.integer(0)).run();
    return true;
}

std::variant<Transfer::TakenOver, APIError> Transfer::takeOver(Connection& db, std::int64_t playerId,
                                                               std::string_view code) const {
    // Dates of one format compare as text.
    auto query =
        db.prepare("SELECT code FROM transfer_codes WHERE player_id = ? AND claimed = 0 AND issued_at > ?");
    query.bind(1, playerId).bind(2, gameDateTime(clock_.now() - lifetime_));
    // With no live code the comparison still runs, against 64 characters, the length of a SHA-256
    // digest in hex.
    const std::string stored = query.step() ? query.text(0) : std::string(64, '0');
    const bool matches = equalConstantTime(stored, sha256Hex(code));
    // Codes and claims have the same length, so one length test serves both. Claims are tried only
    // when the account's code does not match, so a matching code leaves them unused.
    if (code.size() != kCodeLength || (!matches && !matchesClaim(db, playerId, code)))
        return APIError::IncorrectTransferCode;

    // The old hash must be read before the update below overwrites it, since beforeLogin needs it
    // to give the account back.
    auto current = db.prepare("SELECT device_secret FROM players WHERE id = ?");
    current.bind(1, playerId);
    if (!current.step()) return APIError::IncorrectTransferCode;
    // The account moves: its unused code goes, the row keeps the old secret until the new device logs in.
    db.prepare(
          "INSERT OR REPLACE INTO transfer_codes (player_id, code, issued_at, claimed) VALUES (?, ?, ?, 1)")
        .bind(1, playerId)
        .bind(2, current.text(0))
        .bind(3, gameDateTime(clock_.now()))
        .run();

    TakenOver taken;
    // The plain secret goes to the caller and only its hash to players.
    taken.deviceSecret = randomToken(kDeviceSecretLength);
    db.prepare("UPDATE players SET device_secret = ? WHERE id = ?")
        .bind(1, sha256Hex(taken.deviceSecret))
        .bind(2, playerId)
        .run();
    taken.password = accounts_.openSession(db, playerId);
    return taken;
}

// Has to run before the login checks the secret, because the old device's secret no longer matches
// players until it is restored here. True says only that the secret is not the old one; the login
// must still verify it.
bool Transfer::beforeLogin(Connection& db, std::int64_t playerId, std::string_view deviceSecret) const {
    auto pending = db.prepare("SELECT code FROM transfer_codes WHERE player_id = ? AND claimed = 1");
    pending.bind(1, playerId);
    if (!pending.step()) return false;
    const std::string previous = pending.text(0);
    if (!equalConstantTime(previous, sha256Hex(deviceSecret))) return true;
    // The stored value is already a hash, so it goes back unchanged. Deleting the row then ends
    // the claim.
    db.prepare("UPDATE players SET device_secret = ? WHERE id = ?").bind(1, previous).bind(2, playerId).run();
    db.prepare("DELETE FROM transfer_codes WHERE player_id = ?").bind(1, playerId).run();
    return false;
}

void Transfer::loggedIn(Connection& db, std::int64_t playerId) const {
    // The old hash goes with the row, so the old device can no longer cancel the transfer. An
    // unclaimed code is left alone.
    db.prepare("DELETE FROM transfer_codes WHERE player_id = ? AND claimed = 1").bind(1, playerId).run();
}

bool TransferGuard::mayTry(std::string_view peer, std::int64_t device) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    // Either key can hold a try back: the sender alone, or the sender with this device. A hold
    // until 1300 refuses at 1299 and lets go at 1300.
    for (const std::string& key : {std::string(peer), std::string(peer) + "#" + std::to_string(device)})
        if (const Count* count = counts_.find(key); count && count->heldUntil > now) return false;
    return true;
}

// The caller must hold mutex_; it is not recursive, so locking it again here is not possible.
void TransferGuard::add(const std::string& key, int limit, std::int64_t now) {
    Count& count = counts_.keep(key, now + kPause);
    if (count.heldUntil != 0 && count.heldUntil <= now) count = {};  // the pause is over: a fresh start
    // The second condition keeps a running hold from being extended or logged again. Tries that
    // passed mayTry before the hold began may still report wrong codes: a fifth one at 1000 holds
    // until 1300, and a sixth at 1010 leaves that end unchanged.
    if (++count.wrong >= limit && count.heldUntil <= now) {
        count.heldUntil = now + kPause;
        serverlog::warning("gameserver: transfer codes from " + key + " refused for " +
                           std::to_string(kPause) + " s after " + std::to_string(count.wrong) +
                           " wrong ones");
    }
}

// One wrong code counts against both keys. Five from one device hold only that pair, while five
// from each of four devices make 20 and hold the sender for every device.
void TransferGuard::wrong(std::string_view peer, std::int64_t device) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    // Senders quiet for a pause are forgotten, so the table stays small.
    counts_.prune(now);
    add(std::string(peer), kSenderTries, now);
    add(std::string(peer) + "#" + std::to_string(device), kTries, now);
}

std::size_t TransferGuard::tracked() {
    std::lock_guard lock(mutex_);
    // Expired entries are dropped first, so they are not counted.
    counts_.prune(clock_.now());
    return counts_.size();
}

}  // namespace server
