#include "server/Transfer.h"

#include "server/Secrets.h"

namespace server {

namespace {
constexpr std::size_t kDeviceSecretLength = 32;
}

// A row of transfer_codes holds the hash of the code while unclaimed; once claimed (claimed = 1)
// the same column holds the hash of the device secret the claim replaced.

std::string Transfer::issueCode(Connection& db, std::int64_t playerId) const {
    std::string code = randomToken(kCodeLength);
    db.prepare("INSERT OR REPLACE INTO transfer_codes (player_id, code, issued_at, claimed) VALUES (?, ?, ?, 0)")
        .bind(1, playerId)
        .bind(2, sha256Hex(code))
        .bind(3, gameDateTime(clock_.now()))
        .run();
    return code;
}

std::variant<Transfer::TakenOver, APIError> Transfer::takeOver(Connection& db, std::int64_t playerId,
                                                               std::string_view code) const {
    // Dates of one format compare as text.
    auto query = db.prepare(
        "SELECT code FROM transfer_codes WHERE player_id = ? AND claimed = 0 AND issued_at > ?");
    query.bind(1, playerId).bind(2, gameDateTime(clock_.now() - lifetime_));
    const std::string stored = query.step() ? query.text(0) : std::string(64, '0');
    const bool matches = equalConstantTime(stored, sha256Hex(code));
    if (!matches || code.size() != kCodeLength) return APIError::IncorrectTransferCode;

    auto current = db.prepare("SELECT device_secret FROM players WHERE id = ?");
    current.bind(1, playerId);
    if (!current.step()) return APIError::IncorrectTransferCode;
    db.prepare("UPDATE transfer_codes SET code = ?, claimed = 1 WHERE player_id = ?")
        .bind(1, current.text(0))
        .bind(2, playerId)
        .run();

    TakenOver taken;
    taken.deviceSecret = randomToken(kDeviceSecretLength);
    db.prepare("UPDATE players SET device_secret = ? WHERE id = ?")
        .bind(1, sha256Hex(taken.deviceSecret))
        .bind(2, playerId)
        .run();
    taken.password = accounts_.openSession(db, playerId);
    return taken;
}

bool Transfer::beforeLogin(Connection& db, std::int64_t playerId, std::string_view deviceSecret) const {
    auto pending = db.prepare("SELECT code FROM transfer_codes WHERE player_id = ? AND claimed = 1");
    pending.bind(1, playerId);
    if (!pending.step()) return false;
    const std::string previous = pending.text(0);
    if (!equalConstantTime(previous, sha256Hex(deviceSecret))) return true;
    db.prepare("UPDATE players SET device_secret = ? WHERE id = ?").bind(1, previous).bind(2, playerId).run();
    db.prepare("DELETE FROM transfer_codes WHERE player_id = ?").bind(1, playerId).run();
    return false;
}

void Transfer::loggedIn(Connection& db, std::int64_t playerId) const {
    db.prepare("DELETE FROM transfer_codes WHERE player_id = ? AND claimed = 1").bind(1, playerId).run();
}

}  // namespace server
