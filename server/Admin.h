#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/Accounts.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/LedgerCheck.h"
#include "server/Rules.h"

namespace server {

// Operator commands on the database file, each one transaction; safe beside a running server.
class Admin {
public:
    Admin(Database& database, const Rules& rules, const Clock& clock,
          std::int64_t balanceCap = Accounts::kDefaultBalanceCap)
        : database_(database),
          rules_(rules),
          accounts_(rules, clock, balanceCap),
          economy_(clock, balanceCap) {}

    // A readable account summary without secrets; nothing when there is no such player.
    std::optional<std::string> show(std::int64_t playerId);
    // False when the player does not exist, the balance would fall below 0 or pass the cap. The
    // change is in the ledger as an operator's grant.
    bool grant(std::int64_t playerId, Currency currency, bool paid, std::int64_t amount);
    // Records a paid draw pack bought in the store (the store's notice does not reach this
    // machine); the next paid-draw request hands it out. False when the player does not exist or
    // the item is no draw pack.
    bool recordPurchase(std::int64_t playerId, int shopItem, std::int64_t now);
    // A new account as a first login would make it, with no session yet.
    Accounts::Created create(std::string_view deviceName);
    // Every account's currencies rebuilt from its ledger rows: the ones that differ.
    std::vector<LedgerDifference> checkLedger();
    // A consistent copy of the database as it stands, taken beside a running server, checked
    // whole before it takes the name `file` (which must not exist yet). The fault, or nothing.
    std::optional<std::string> backup(const std::filesystem::path& file);

private:
    Database& database_;
    const Rules& rules_;
    Accounts accounts_;
    Economy economy_;
};

}  // namespace server
