#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "net/protocol/APIError.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/ExpiringTable.h"

namespace server {

// Moving an account to another device. The account's device asks for a transfer code; the new
// device presents the account's id with that code and receives the account's new device secret,
// so the old device's secret stops working. Codes are kept only as SHA-256 hashes, expire after
// `lifetime` seconds and are claimed once: the claim replaces the device secret in the same
// transaction, so a replayed code finds nothing to claim.
//
// The transfer completes with the new device's first login. Until then the old device's secret
// still logs in, and doing so cancels the claim: a new device that lost the claim's reply leaves
// the account with its owner, who asks for a new code on the old device.
// Every operation runs inside the caller's write transaction.
class Transfer {
public:
    static constexpr std::size_t kCodeLength = 16;

    Transfer(const Accounts& accounts, const Clock& clock, std::int64_t lifetime)
        : accounts_(accounts), clock_(clock), lifetime_(lifetime) {}

    // Request 1500: a fresh code for the player's account, replacing any earlier one.
    std::string issueCode(Connection& db, std::int64_t playerId) const;
    // A one-time claim on the account for a device that proved the outside account bound to it.
    // Claims stand beside the account's code and never replace it; each is valid until used or
    // expired.
    std::string issueClaim(Connection& db, std::int64_t playerId) const;

    struct TakenOver {
        std::string deviceSecret;  // the account's new device secret
        std::string password;      // a session for the account, replacing every other
    };
    // Request 1501: IncorrectTransferCode unless `code` is the account's current, unclaimed and
    // unexpired code or one of its unused claims (an unknown account reads the same, so ids cannot
    // be probed).
    std::variant<TakenOver, APIError> takeOver(Connection& db, std::int64_t playerId,
                                               std::string_view code) const;

    // Before a login of the account with `deviceSecret`: the old device's secret of a pending
    // claim becomes the device secret again and the claim ends. True while a claim is still
    // pending, for loggedIn to end once the login succeeds.
    bool beforeLogin(Connection& db, std::int64_t playerId, std::string_view deviceSecret) const;
    // After a login of the account with a claim pending: the claimed code has served its purpose.
    void loggedIn(Connection& db, std::int64_t playerId) const;

private:
    bool matchesClaim(Connection& db, std::int64_t playerId, std::string_view code) const;

    const Accounts& accounts_;
    const Clock& clock_;
    std::int64_t lifetime_;
};

// Slows down guessing: after kTries wrong codes from one sender and device, or kSenderTries from one
// sender whatever device it names, further tries are refused for kPause seconds. The owner's own
// device, elsewhere, is not held up. Shared by the server's threads.
class TransferGuard {
public:
    static constexpr int kTries = 5;
    static constexpr int kSenderTries = 20;
    static constexpr std::int64_t kPause = 300;

    explicit TransferGuard(const Clock& clock) : clock_(clock) {}
    // False while the sender or the device is held back.
    bool mayTry(std::string_view peer, std::int64_t device);
    void wrong(std::string_view peer, std::int64_t device);
    // Senders and devices remembered now.
    std::size_t tracked();

private:
    struct Count {
        int wrong = 0;
        std::int64_t heldUntil = 0;
    };
    void add(const std::string& key, int limit, std::int64_t now);

    const Clock& clock_;
    std::mutex mutex_;
    // Forgotten a pause after their latest wrong code, and never while held back.
    ExpiringTable<Count> counts_;
};

}  // namespace server
