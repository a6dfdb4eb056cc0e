/*
 * Runs the operator commands, each on a connection leased for that call: read transactions for the
 * account summary and the ledger check, write transactions for grants, purchases and new accounts.
 * A write command commits only on its success path, so an early return or an exception leaves the
 * Transaction destructor to roll back. The lease is declared before the transaction, so the
 * transaction ends before the connection goes back to the pool. The backup opens no Transaction,
 * because SQLite refuses VACUUM inside one.
 */
#include "server/Admin.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "server/Purchases.h"
#include "server/StoryProgress.h"

namespace server {

// The queries below share one read transaction, so balances, free key and story rows belong to the
// same snapshot even while a server keeps writing.
std::optional<std::string> Admin::show(std::int64_t playerId) {
    auto lease = database_.acquire();
    Transaction transaction(*lease, Transaction::Kind::Read);
    const auto row = accounts_.row(*lease, playerId);
    if (!row) return std::nullopt;
    std::string out = "player " + std::to_string(row->PLY_ID) + "\n";
    out += "registered " + row->RegisterDate.value_or("") + ", last login " +
           row->LastLoginDate.value_or("") + "\n";
    out += "logins " + std::to_string(row->TotalLoginTimes) + " on " + std::to_string(row->TotalLoginDays) +
           " days\n";
    auto line = [&out](const char* name, int free, int paid, int total) {
        out += std::string(name) + " free " + std::to_string(free) + " paid " + std::to_string(paid) +
               " total " + std::to_string(total) + "\n";
    };
    line("diamonds", row->Diamond_Free, row->Diamond_Pay, row->Diamond_Total);
    line("keys", row->Key_Free, row->Key_Pay, row->Key_Total);
    line("skip tickets", row->SkipTicket_Free, row->SkipTicket_Pay, row->SkipTicket_Total);
    // Reads the stored amount as it is. Economy::freeKey would write a due refill, so a key that
    // is spent and due again still shows as 0 here.
    auto key = lease->prepare("SELECT amount FROM free_keys WHERE player_id = ?");
    key.bind(1, playerId);
    if (key.step()) out += "free key " + std::to_string(key.integer(0)) + "\n";
    // The stories the rules name (a new account's start where the player has no row yet), and any
    // other the database holds: the command works without the rules.
    std::map<int, std::pair<std::int64_t, std::int64_t>> stories;
    // The defaults go in first and the rows read below overwrite them, so a story shows its stored
    // branches when it has a row and the new-account ones otherwise.
    for (const auto& s : rules_.stories)
        stories[s.id] = {rules_.newAccount.currentBranch, rules_.newAccount.unlockBranch};
    auto rows = lease->prepare(
        "SELECT story_id, current_branch, unlock_branch FROM story_records WHERE player_id = ?");
    rows.bind(1, playerId);
    while (rows.step()) stories[static_cast<int>(rows.integer(0))] = {rows.integer(1), rows.integer(2)};
    for (const auto& [id, branches] : stories)
        out += "story " + std::to_string(id) + ": last cleared branch " + std::to_string(branches.first) +
               ", unlocked up to " + std::to_string(branches.second) + "\n";
    // The story records the branch ends write, as the client reads them (the stories the rules name).
    const StoryProgress story(rules_);
    for (const auto& s : rules_.stories) {
        const std::string favourability = story.favourability(*lease, playerId, s.id);
        const std::string wallet = story.wallet(*lease, playerId, s.id);
        out += "story " + std::to_string(s.id) + " favourability " +
               (favourability.empty() ? std::string("-1") : favourability) + "\n";
        out += "story " + std::to_string(s.id) + " wallets " + wallet + "\n";
        out += "story " + std::to_string(s.id) + " forks " +
               story.divergence(*lease, playerId, s.id).value_or("-1") + "\n";
    }
    return out;
}

// The amount lands in exactly one of the two changes: 500 paid is passed as free 0, paid 500. A
// negative amount takes currency away, within the range checks of Economy::add, and 0 succeeds
// without a ledger row.
bool Admin::grant(std::int64_t playerId, Currency currency, bool paid, std::int64_t amount) {
    auto lease = database_.acquire();
    Transaction transaction(*lease, Transaction::Kind::Write);
    // Economy::add does not look the player up: it reads a missing currency row as a zero balance.
    if (!accounts_.row(*lease, playerId)) return false;
    if (economy_.add(*lease, playerId, currency, paid ? 0 : amount, paid ? amount : 0, 0,
                     LedgerReason::Admin) != APIError::NoError)
        return false;
    transaction.commit();
    return true;
}

bool Admin::recordPurchase(std::int64_t playerId, int shopItem, std::int64_t now) {
    // The item is looked up before a connection is leased, so an unknown one never waits for the
    // write turn.
    const auto pack = rules_.economy.drawPacks.find(shopItem);
    if (pack == rules_.economy.drawPacks.end()) return false;
    auto lease = database_.acquire();
    Transaction transaction(*lease, Transaction::Kind::Write);
    if (!accounts_.row(*lease, playerId)) return false;
    recordDrawPack(*lease, playerId, shopItem, pack->second, now);
    transaction.commit();
    return true;
}

Accounts::Created Admin::create(std::string_view deviceName) {
    auto lease = database_.acquire();
    Transaction transaction(*lease, Transaction::Kind::Write);
    auto created = accounts_.create(*lease, deviceName);
    // The device secret is returned only once the account is committed; if this throws, the caller
    // gets no secret for an account that was rolled back.
    transaction.commit();
    return created;
}

std::vector<LedgerDifference> Admin::checkLedger() {
    auto lease = database_.acquire();
    Transaction transaction(*lease, Transaction::Kind::Read);
    return ledgerDifferences(*lease);
}

std::optional<std::string> Admin::backup(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::exists(file, error) || error) return file.string() + " already exists";
    // Written under another name first, so a copy that failed half-way never passes for a backup.
    const std::filesystem::path partial = file.string() + ".partial";
    // VACUUM INTO refuses a target that already has content, so a partial file left by an
    // interrupted run would block later backups.
    std::filesystem::remove(partial, error);
    try {
        auto lease = database_.acquire();
        // One read transaction: the copy is the database at one moment, writers carry on meanwhile.
        lease->prepare("VACUUM INTO ?").bind(1, partial.string()).run();
    } catch (const DatabaseError& failure) {
        std::filesystem::remove(partial, error);
        return "backup to " + partial.string() + ": " + failure.what();
    }
    std::string verdict;
    {
        sqlite3* copy = nullptr;
        if (sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* check = nullptr;
            // A sound database yields the single row "ok", otherwise there is a row for each
            // problem. Rows are joined with "; ", so only the lone "ok" passes the test below.
            if (sqlite3_prepare_v2(copy, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK)
                while (sqlite3_step(check) == SQLITE_ROW)
                    verdict += (verdict.empty() ? "" : "; ") +
                               std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
            sqlite3_finalize(check);
        }
        // No row at all means the open, the prepare or the first step failed. The message belongs
        // to the handle, so it is copied before the close.
        if (verdict.empty()) verdict = copy ? sqlite3_errmsg(copy) : "cannot open the copy";
        sqlite3_close(copy);
    }
    if (verdict != "ok") {
        std::filesystem::remove(partial, error);
        return "the copy failed its integrity check: " + verdict;
    }
    // A link, unlike a rename, never replaces a file that appeared meanwhile.
    const bool named = ::link(partial.c_str(), file.c_str()) == 0;
    // errno is read before the partial file is removed, since that call may overwrite it.
    const std::string why = named ? "" : std::strerror(errno);
    // After a successful link both names point to the same data, so this drops only the spare
    // name; after a failed one it deletes the copy.
    std::filesystem::remove(partial, error);
    if (!named) return "cannot name the copy " + file.string() + ": " + why;
    return std::nullopt;
}

}  // namespace server
