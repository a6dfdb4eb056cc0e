/*
 * Creates player accounts, logs devices in and builds the player row sent back to them. A login
 * settles who the player is, by creation token, new account or device secret, then updates the
 * login counters, reads the row and opens a session whose password later requests are checked
 * against. Device secrets, session passwords and creation tokens are stored as SHA-256 hashes, so
 * the plain values exist only in what is passed in or returned. Each method works on the
 * Connection its caller hands over.
 */
#include "server/Accounts.h"

#include <algorithm>
#include <limits>

#include "server/Economy.h"
#include "server/RecordTexts.h"
#include "server/Secrets.h"

namespace server {

namespace {

constexpr std::int64_t kFirstPlayerId = 100000000;  // ids have nine digits
constexpr std::int64_t kLastPlayerId = 999999999;
static_assert(kLastPlayerId <= std::numeric_limits<std::int32_t>::max(),
              "the player row carries ids in 32 bits");
constexpr std::size_t kSessionPasswordLength = 16;
constexpr std::size_t kDeviceSecretLength = 32;

dbPlayerInfo rowFrom(Connection& db, std::int64_t playerId, const Statement& player);
dbPlayerInfo loginColumns(std::int64_t playerId, const Statement& player);
void addBalance(dbPlayerInfo& r, std::string_view kind, std::int64_t free, std::int64_t paid);
void addTotals(dbPlayerInfo& r);

bool playerExists(Connection& db, std::int64_t playerId) {
    auto query = db.prepare("SELECT 1 FROM players WHERE id = ?");
    query.bind(1, playerId);
    return query.step();
}

}  // namespace

std::string_view storageName(Currency currency) {
    switch (currency) {
        case Currency::Diamond: return "diamond";
        case Currency::Key: return "key";
        case Currency::SkipTicket: return "skip_ticket";
    }
    return "diamond";
}

// Inverse of storageName, found by trying each listed currency; a new currency must be added to
// this list too, or its stored balances are skipped by addBalance.
std::optional<Currency> currencyNamed(std::string_view name) {
    for (Currency c : {Currency::Diamond, Currency::Key, Currency::SkipTicket})
        if (storageName(c) == name) return c;
    return std::nullopt;
}

Accounts::Created Accounts::create(Connection& db, std::string_view deviceName) const {
    Created created;
    // Draws again while the id is taken, so the insert below gets an id that no player row held at
    // the check.
    do {
        created.playerId = randomBetween(kFirstPlayerId, kLastPlayerId);
    } while (playerExists(db, created.playerId));
    created.deviceSecret = randomToken(kDeviceSecretLength);

    const std::int64_t now = clock_.now();
    db.prepare(
          "INSERT INTO players (id, device_secret, device_name, register_date, last_login_date, last_login_day) "
          "VALUES (?, ?, ?, ?, ?, '')")
        .bind(1, created.playerId)
        .bind(2, sha256Hex(created.deviceSecret))
        .bind(3, deviceName)
        .bind(4, gameDateTime(now))
        .bind(5, gameDateTime(now))
        .run();

    const auto& grants = rules_.newAccount;
    Economy(clock_, balanceCap_).open(db, created.playerId, grants);
    // One record per configured story, each starting from the same granted branches.
    for (const auto& story : rules_.stories)
        db.prepare(
              "INSERT INTO story_records (player_id, story_id, current_branch, unlock_branch) VALUES (?, ?, ?, ?)")
            .bind(1, created.playerId)
            .bind(2, story.id)
            .bind(3, grants.currentBranch)
            .bind(4, grants.unlockBranch)
            .run();
    return created;
}

// Finds the account a token made, if it is recent enough. The age test is needed because expired
// rows are deleted only when login creates another account with a token.
std::optional<std::int64_t> Accounts::createdWith(Connection& db, std::string_view creationToken) const {
    auto query = db.prepare("SELECT player_id FROM account_creations WHERE token = ? AND created_at >= ?");
    query.bind(1, sha256Hex(creationToken)).bind(2, clock_.now() - kCreationTokenKeepSeconds);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

std::variant<Accounts::LoggedIn, APIError> Accounts::login(Connection& db, std::int64_t playerId,
                                                           std::string_view deviceName,
                                                           std::string_view deviceSecret,
                                                           std::string_view creationToken) const {
    LoggedIn result;
    // An id of -1 means the device has no account yet; with a token it may be repeating a creation
    // whose reply it never got.
    if (playerId == -1 && !creationToken.empty()) {
        if (const auto made = createdWith(db, creationToken)) {
            // The first reply was lost with its secret: the same account gets a new one.
            playerId = *made;
            result.deviceSecret = randomToken(kDeviceSecretLength);
            // Overwriting the hash also ends the use of the secret sent in the first reply.
            db.prepare("UPDATE players SET device_secret = ? WHERE id = ?")
                .bind(1, sha256Hex(result.deviceSecret))
                .bind(2, playerId)
                .run();
        }
    }
    // Still -1 here means that no token was given or that it matched no recent account.
    if (playerId == -1) {
        Created created = create(db, deviceName);
        playerId = created.playerId;
        result.deviceSecret = std::move(created.deviceSecret);
        if (!creationToken.empty()) {
            const std::int64_t now = clock_.now();
            // Uses the same limit as createdWith: a row exactly kCreationTokenKeepSeconds old is
            // still found there and kept here, and an older row of this same token is gone before
            // the insert.
            db.prepare("DELETE FROM account_creations WHERE created_at < ?")
                .bind(1, now - kCreationTokenKeepSeconds)
                .run();
            db.prepare("INSERT INTO account_creations (token, player_id, created_at) VALUES (?, ?, ?)")
                .bind(1, sha256Hex(creationToken))
                .bind(2, playerId)
                .bind(3, now)
                .run();
        }
    } else if (result.deviceSecret.empty()) {
        // Reached only when no secret was issued above: an account recovered by its token has
        // already proved itself and skips this check.
        auto query = db.prepare("SELECT device_secret FROM players WHERE id = ?");
        query.bind(1, playerId);
        if (!query.step()) return APIError::WrongPlayerId;
        if (!equalConstantTime(query.text(0), sha256Hex(deviceSecret))) return APIError::WrongPassword;
        // The device has the account's secret: its creating token opens it no more.
        db.prepare("DELETE FROM account_creations WHERE player_id = ?").bind(1, playerId).run();
    }

    const std::int64_t now = clock_.now();
    // The day comparison yields 1 or 0 and reads last_login_day as it was before this statement.
    // With 5 login days counted, a second login on the same game day leaves 5, and the first on
    // another day gives 6. RETURNING hands back the updated values in the column order
    // loginColumns expects.
    auto update = db.prepare(
        "UPDATE players SET device_name = ?, last_login_date = ?, total_login_times = total_login_times + 1, "
        "total_login_days = total_login_days + (last_login_day <> ?), last_login_day = ? WHERE id = ? "
        "RETURNING register_date, last_login_date, total_login_times, total_login_days");
    update.bind(1, deviceName)
        .bind(2, gameDateTime(now))
        .bind(3, gameDay(now))
        .bind(4, gameDay(now))
        .bind(5, playerId);
    if (!update.step()) throw DatabaseError("login: the player row went missing");
    // Must come before run(), while the statement still stands on the returned row.
    result.row = rowFrom(db, playerId, update);
    update.run();
    result.password = openSession(db, playerId);
    return result;
}

// Makes a new random password at each login and returns it in plain, since only its hash can be
// read back later.
std::string Accounts::openSession(Connection& db, std::int64_t playerId) const {
    std::string password = randomToken(kSessionPasswordLength);
    db.prepare("INSERT OR REPLACE INTO sessions (player_id, password, issued_at) VALUES (?, ?, ?)")
        .bind(1, playerId)
        .bind(2, sha256Hex(password))
        .bind(3, gameDateTime(clock_.now()))
        .run();
    return password;
}

void Accounts::setDeviceName(Connection& db, std::int64_t playerId, std::string_view deviceName) const {
    db.prepare("UPDATE players SET device_name = ? WHERE id = ?").bind(1, deviceName).bind(2, playerId).run();
}

APIError Accounts::checkSession(Connection& db, std::int64_t playerId, std::string_view password) const {
    auto query = db.prepare("SELECT password FROM sessions WHERE player_id = ?");
    query.bind(1, playerId);
    // Without a session row the players table decides the answer: a known player has a wrong
    // password, an unknown id is reported as such.
    if (!query.step())
        return playerExists(db, playerId) ? APIError::IncorrectRAPassword : APIError::WrongPlayerId;
    return equalConstantTime(query.text(0), sha256Hex(password)) ? APIError::NoError
                                                                 : APIError::IncorrectRAPassword;
}

std::optional<dbPlayerInfo> Accounts::row(Connection& db, std::int64_t playerId) const {
    // One statement, a line per currency: read on every player-row request.
    auto query = db.prepare(
        "SELECT p.register_date, p.last_login_date, p.total_login_times, p.total_login_days, "
        "c.kind, c.free, c.paid FROM players p LEFT JOIN currencies c ON c.player_id = p.id WHERE p.id = ?");
    query.bind(1, playerId);
    if (!query.step()) return std::nullopt;
    // The login columns repeat on each joined line, so reading them from the first is enough.
    dbPlayerInfo r = loginColumns(playerId, query);
    // The step above already stands on the first line, hence the test at the end; a `while` loop
    // would drop one currency.
    do addBalance(r, query.text(4), query.integer(5), query.integer(6));
    while (query.step());
    addTotals(r);
    return r;
}

namespace {

// The player's id and login columns (register date, last login, logins, days) of `player`.
dbPlayerInfo loginColumns(std::int64_t playerId, const Statement& player) {
    dbPlayerInfo r;
    // Columns 0 to 3 are read by position, so the SELECT in row and the RETURNING in login must
    // both begin with these four in this order.
    r.PLY_ID = netPlayerId(playerId);
    r.RegisterDate = player.text(0);
    r.LastLoginDate = player.text(1);
    r.TotalLoginTimes = static_cast<int>(player.integer(2));
    r.TotalLoginDays = static_cast<int>(player.integer(3));
    return r;
}

// One currency's balances into the row; an unknown kind (none: a player without currencies) is left out.
void addBalance(dbPlayerInfo& r, std::string_view kind, std::int64_t storedFree, std::int64_t storedPaid) {
    // A balance stored past what the row carries (written before the cap) shows as the most it
    // can carry, never wrapped; free and paid together then still fit.
    constexpr int kShown = std::numeric_limits<std::int32_t>::max() / 2;
    // Caps a single balance: a stored 3000000000 shows as 1073741823, half of the 32-bit maximum.
    auto shown = [](std::int64_t stored) {
        return static_cast<int>(stored > std::numeric_limits<std::int32_t>::max() ? kShown : stored);
    };
    const auto currency = currencyNamed(kind);
    int free = shown(storedFree);
    int paid = shown(storedPaid);
    // Two balances that fit alone can still overflow as a sum. Free 2000000000 with paid 500000000
    // makes 2500000000, so free drops to 1073741823 while paid, already below the cap, stays.
    if (static_cast<std::int64_t>(free) + paid > std::numeric_limits<std::int32_t>::max()) {
        free = std::min(free, kShown);
        paid = std::min(paid, kShown);
    }
    if (currency == Currency::Diamond) {
        r.Diamond_Free = free;
        r.Diamond_Pay = paid;
    } else if (currency == Currency::Key) {
        r.Key_Free = free;
        r.Key_Pay = paid;
    } else if (currency == Currency::SkipTicket) {
        r.SkipTicket_Free = free;
        r.SkipTicket_Pay = paid;
    }
}

// Call after the last addBalance, since it sums whatever the row holds then. The capping there
// keeps each of these int additions within range.
void addTotals(dbPlayerInfo& r) {
    r.Diamond_Total = r.Diamond_Free + r.Diamond_Pay;
    r.Key_Total = r.Key_Free + r.Key_Pay;
    r.SkipTicket_Total = r.SkipTicket_Free + r.SkipTicket_Pay;
}

// The player row from the login columns of `player`, with the balances read from the currencies.
dbPlayerInfo rowFrom(Connection& db, std::int64_t playerId, const Statement& player) {
    dbPlayerInfo r = loginColumns(playerId, player);
    // The login statement returns only player columns, so the balances need this second query; row
    // gets both through its join.
    auto money = db.prepare("SELECT kind, free, paid FROM currencies WHERE player_id = ?");
    money.bind(1, playerId);
    while (money.step()) addBalance(r, money.text(0), money.integer(1), money.integer(2));
    addTotals(r);
    return r;
}

}  // namespace

}  // namespace server
