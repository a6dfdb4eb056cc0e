/*
 * Walks a database file from the version stored in it to the newest schema, applying one SQL step
 * per write transaction. The number of steps already applied doubles as the index of the next one
 * in kSteps, so the array's order is the upgrade path and its length is the newest version. Later
 * steps build on tables made by earlier ones: the ledger reasons alter the economy's ledger, and
 * the index step needs both draw_packs and purchases. Each pass of the loop rereads the version
 * from the file, so no progress is held in memory and an interrupted upgrade resumes at the first
 * step not yet committed.
 */
#include "server/Migrations.h"

#include <array>
#include <string>

#include "server/Migrations_Economy.h"
#include "server/Migrations_Security.h"
#include "server/Migrations_StoryRecords.h"

namespace server {

namespace {

// Append only: a released step never changes, later issues add steps of their own.
constexpr std::array<std::string_view, 11> kSteps{
    R"sql(
CREATE TABLE players (
    id                INTEGER PRIMARY KEY,
    device_secret     TEXT NOT NULL,          -- SHA-256 of the device secret, hex
    device_name       TEXT NOT NULL DEFAULT '',
    register_date     TEXT NOT NULL,
    last_login_date   TEXT NOT NULL,
    last_login_day    TEXT NOT NULL,
    total_login_times INTEGER NOT NULL DEFAULT 0,
    total_login_days  INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sessions (
    player_id INTEGER PRIMARY KEY REFERENCES players(id),
    password  TEXT NOT NULL,                  -- SHA-256 of the session password, hex
    issued_at TEXT NOT NULL
);
CREATE TABLE currencies (
    player_id INTEGER NOT NULL REFERENCES players(id),
    kind      TEXT NOT NULL CHECK (kind IN ('diamond', 'key', 'skip_ticket')),
    free      INTEGER NOT NULL DEFAULT 0 CHECK (free >= 0),
    paid      INTEGER NOT NULL DEFAULT 0 CHECK (paid >= 0),
    PRIMARY KEY (player_id, kind)
);
CREATE TABLE free_keys (
    player_id INTEGER PRIMARY KEY REFERENCES players(id),
    amount    INTEGER NOT NULL CHECK (amount BETWEEN 0 AND 1),
    used_at   INTEGER                         -- unix seconds of the last use, NULL when never used
);
CREATE TABLE story_records (
    player_id      INTEGER NOT NULL REFERENCES players(id),
    story_id       INTEGER NOT NULL,
    current_branch INTEGER NOT NULL,
    unlock_branch  INTEGER NOT NULL,
    wait_time      TEXT NOT NULL DEFAULT '',
    season_pass    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (player_id, story_id)
);
CREATE TABLE branch_unlocks (
    player_id   INTEGER NOT NULL REFERENCES players(id),
    story_id    INTEGER NOT NULL,
    branch_id   INTEGER NOT NULL,
    voice       INTEGER NOT NULL DEFAULT 0,
    unlocked_at TEXT NOT NULL,
    PRIMARY KEY (player_id, story_id, branch_id)
);
CREATE TABLE divergence (
    player_id  INTEGER NOT NULL REFERENCES players(id),
    story_id   INTEGER NOT NULL,
    branch_id  INTEGER NOT NULL,
    fork_index INTEGER NOT NULL,
    value      INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, branch_id, fork_index)
);
CREATE TABLE paid_answers (
    player_id  INTEGER NOT NULL REFERENCES players(id),
    story_id   INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    chat_part  INTEGER NOT NULL,
    answer     INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, chapter_id, chat_part, answer)
);
CREATE TABLE favourability (
    player_id INTEGER NOT NULL REFERENCES players(id),
    story_id  INTEGER NOT NULL,
    branch_id INTEGER NOT NULL,
    pairs     TEXT NOT NULL,                  -- character;points pairs joined by "_"
    PRIMARY KEY (player_id, story_id, branch_id)
);
CREATE TABLE wallets (
    player_id INTEGER NOT NULL REFERENCES players(id),
    story_id  INTEGER NOT NULL,
    branch_id INTEGER NOT NULL,
    cash      INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, branch_id)
);
CREATE TABLE side_story_fragments (
    player_id     INTEGER NOT NULL REFERENCES players(id),
    story_id      INTEGER NOT NULL,
    side_story_id INTEGER NOT NULL,
    flags         TEXT NOT NULL,              -- "1"/"0" per fragment joined by ":"
    PRIMARY KEY (player_id, story_id, side_story_id)
);
CREATE TABLE achievements (
    player_id      INTEGER NOT NULL REFERENCES players(id),
    story_id       INTEGER NOT NULL,
    achievement_id INTEGER NOT NULL,
    type           INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, achievement_id)
);
CREATE TABLE notices (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    lang       INTEGER NOT NULL,
    text       TEXT NOT NULL,                 -- UTF-8
    from_rules INTEGER NOT NULL DEFAULT 0     -- 1: replaced from the rules file at every start
);
)sql",
    // Account transfer codes and outside-account links.
    R"sql(
CREATE TABLE transfer_codes (
    player_id INTEGER PRIMARY KEY REFERENCES players(id),
    code      TEXT NOT NULL,                  -- SHA-256 of the transfer code, hex
    issued_at TEXT NOT NULL
);
CREATE TABLE outside_accounts (
    login_type INTEGER NOT NULL,
    login_id   TEXT NOT NULL,
    player_id  INTEGER NOT NULL REFERENCES players(id),
    linked_at  INTEGER NOT NULL,              -- unix seconds
    PRIMARY KEY (login_type, login_id)
);
)sql",
    // A claimed transfer code stays usable until the new device has logged in with its secret.
    R"sql(
ALTER TABLE transfer_codes ADD COLUMN claimed INTEGER NOT NULL DEFAULT 0;
)sql",
    kEconomySchemaStep,
    kStoryRecordsSchemaStep,
    kLedgerReasonsSchemaStep,
    kOwedForksSchemaStep,
    kPurchasesSchemaStep,
    // A player's draw packs and store purchases are read by player: without these each read
    // scans every player's rows.
    R"sql(
CREATE INDEX draw_packs_player ON draw_packs (player_id, handed_out, shop_item);
CREATE INDEX purchases_player ON purchases (player_id, shop_item);
)sql",
    kSecuritySchemaStep,
    kAccountCreationsSchemaStep,
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid for the life of the
// program.
std::span<const std::string_view> schemaSteps() { return kSteps; }

// Counts applied steps: 3 means steps 0, 1 and 2 have run and index 3 is next.
int schemaVersion(Connection& connection) {
    // SQLite keeps this integer in the database header and starts it at 0, so a brand-new file
    // reads as having no steps applied and needs no version table.
    auto statement = connection.prepare("PRAGMA user_version");
    return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

// Uses the built-in list; the overload below takes the steps as an argument, so the same loop can
// run over another list.
void migrate(Connection& connection) { migrate(connection, kSteps); }

// With 11 steps and a file at version 9, the first pass runs steps[9] and stores 10, the second
// runs steps[10] and stores 11, and the third finds 11 and returns. A file at 11 goes straight to
// that last pass.
void migrate(Connection& connection, std::span<const std::string_view> steps) {
    const int known = static_cast<int>(steps.size());
    // Each pass opens its own transaction, so a failure in a later step leaves the earlier steps
    // committed.
    for (;;) {
        Transaction transaction(connection, Transaction::Kind::Write);
        // Read inside the write lock: two processes opening one file migrate it once.
        const int version = schemaVersion(connection);
        // Checked before any step runs, because a higher version would also index past the end of
        // steps.
        if (version > known)
            throw DatabaseError("database schema version " + std::to_string(version) +
                                " is newer than this server (" + std::to_string(known) + ")");
        // Nothing was written in this pass, so there is nothing to commit.
        if (version == known) return;
        // One step may hold several statements, which exec runs as one script. The version from
        // the file is the index, so inserting or reordering steps would make existing files skip
        // one or run one twice.
        connection.exec(steps[static_cast<std::size_t>(version)]);
        connection.exec("PRAGMA user_version = " + std::to_string(version + 1));
        transaction.commit();
    }
}

}  // namespace server
