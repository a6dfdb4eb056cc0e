#include "server/Transfer.h"

#include "server/Secrets.h"

namespace server {

namespace {
constexpr std::size_t kDeviceSecretLength = 32;
}

std::string Transfer::issueCode(Connection& db, std::int64_t playerId) const {
    std::string code = randomToken(kCodeLength);
    db.prepare("INSERT OR REPLACE INTO transfer_codes (player_id, code, issued_at) VALUES (?, ?, ?)")
        .bind(1, playerId)
        .bind(2, sha256Hex(code))
        .bind(3, gameDateTime(clock_.now()))
        .run();
    return code;
}

std::variant<Transfer::TakenOver, APIError> Transfer::takeOver(Connection& db, std::int64_t playerId,
                                                               std::string_view code) const {
    auto query = db.prepare("SELECT code FROM transfer_codes WHERE player_id = ?");
    query.bind(1, playerId);
    const std::string stored = query.step() ? query.text(0) : std::string(64, '0');
    const bool matches = equalConstantTime(stored, sha256Hex(code));
    if (!matches || code.size() != kCodeLength) return APIError::IncorrectTransferCode;

    TakenOver taken;
    taken.deviceSecret = randomToken(kDeviceSecretLength);
    db.prepare("UPDATE players SET device_secret = ? WHERE id = ?")
        .bind(1, sha256Hex(taken.deviceSecret))
        .bind(2, playerId)
        .run();
    db.prepare("UPDATE transfer_codes SET claimed = 1 WHERE player_id = ?").bind(1, playerId).run();
    taken.password = accounts_.openSession(db, playerId);
    return taken;
}

void Transfer::loggedIn(Connection& db, std::int64_t playerId) const {
    db.prepare("DELETE FROM transfer_codes WHERE player_id = ? AND claimed = 1").bind(1, playerId).run();
}

}  // namespace server
