/*
 * Wraps SQLite so that failures become exceptions and cleanup follows scope. A caller leases a
 * connection from the pool, opens a Transaction on it and prepares statements through it. They
 * must end in the reverse order: a kept Statement clears a flag inside its connection, and an open
 * Transaction still has to run ROLLBACK there. The pooled connections share one write turn, while
 * the pool's mutex guards just the idle list.
 */
#include "server/Database.h"

#include <algorithm>
#include <utility>

namespace server {

namespace {

// The message is the connection's latest error, so this must run before another SQLite call
// replaces it.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

Statement::Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse) : db_(db), stmt_(kept), inUse_(inUse) {
    *inUse_ = true;
}

Statement::~Statement() {
    // A kept statement is reset even when rows were left unread, so it stops holding its read
    // open. Clearing the bindings makes a parameter the next user forgets NULL instead of an old
    // value.
    if (inUse_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *inUse_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller may pass a temporary string.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::vector<int> Statement::ids() {
    std::vector<int> out;
    while (step()) out.push_back(static_cast<int>(integer(0)));
    return out;
}

std::string Statement::text(int column) const {
    // The byte count is asked for after the text, as SQLite requires, and keeps embedded zero
    // bytes. SQL NULL comes back as "", the same as empty text.
    const auto* bytes = sqlite3_column_text(stmt_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

namespace {
constexpr std::chrono::milliseconds kUnboundedBusyWait{10000};
}

Connection::Connection(const std::string& path, WriteTurn* writeTurn) : writeTurn_(writeTurn) {
    // Memory statistics cost a process-wide lock on every allocation; nothing here reads them.
    static std::once_flag configured;
    // sqlite3_config works only before SQLite initialises, so this precedes the first open.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // NOMUTEX drops SQLite's own locking of the connection, so one thread at a time may use it;
    // leasing keeps to that.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite usually hands back a handle even when the open fails, and it still has to be
        // closed.
        sqlite3_close(db_);
        throw DatabaseError("open " + path + ": " + message);
    }
    busyTimeout(kUnboundedBusyWait);
    try {
        // The first statements read the file: one that is no database fails here.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        // A checkpoint that cannot reset the log while readers hold it lets the file grow; once it
        // can, the file is cut back to this.
        exec("PRAGMA journal_size_limit=67108864");
    } catch (const DatabaseError& error) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        sqlite3_close(db_);
        throw DatabaseError("database " + path + ": " + error.what());
    }
}

Connection::~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.stmt);
    sqlite3_close(db_);
}

Statement Connection::prepare(std::string_view sql) {
    auto found = kept_.find(sql);
    if (found == kept_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK)
            fail(db_, "prepare");
        found = kept_.emplace(std::string(sql), Kept{stmt, false}).first;
    }
    // The same text still running further up the stack gets a statement of its own.
    if (found->second.inUse) return Statement(db_, sql);
    // The pointer to the flag stays valid while other statements are added, because std::map never
    // moves its entries.
    return Statement(db_, found->second.stmt, &found->second.inUse);
}

void Connection::busyTimeout(std::chrono::milliseconds wait) {
    // A deadline already past gives a negative wait, which becomes 0: fail at once if the file is
    // locked.
    sqlite3_busy_timeout(db_, static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
}

std::optional<std::string> Connection::checkpoint() {
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    return std::string(sqlite3_errmsg(db_));
}

void Connection::exec(std::string_view sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw DatabaseError("exec: " + text);
    }
}

// The busy timeout is worked out after the write turn is won, so both waits share one deadline:
// with 300 ms allowed and 200 spent queueing, SQLite gets about 100. If BEGIN fails, the
// destructor does not run, but the `turn_` member still gives the turn back.
Transaction::Transaction(Connection& connection, Kind kind, std::optional<Deadline> deadline)
    : connection_(connection) {
    if (kind == Kind::Write && connection_.writeTurn()) {
        turn_ = std::unique_lock(*connection_.writeTurn(), std::defer_lock);
        if (!deadline)
            turn_.lock();
        else if (!turn_.try_lock_until(*deadline))
            throw DatabaseBusy("no write turn before the deadline");
    }
    connection_.busyTimeout(
        deadline ? std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now())
                 : kUnboundedBusyWait);
    try {
        connection_.prepare(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").run();
    } catch (const DatabaseError& error) {
        if (connection_.busy()) throw DatabaseBusy(error.what());
        throw;
    }
}

Transaction::~Transaction() { rollback(); }

void Transaction::rollback() {
    if (!open_) return;
    // Cleared first, so a later call or the destructor does nothing more. The turn is given up
    // after ROLLBACK, when SQLite's write lock is free for the next writer.
    open_ = false;
    try {
        connection_.prepare("ROLLBACK").run();
    } catch (const DatabaseError&) {
        // Already rolled back by SQLite after the error that brought us here.
    }
    if (turn_.owns_lock()) turn_.unlock();
}

void Transaction::commit() {
    // If COMMIT throws, `open_` is still true and the destructor rolls back.
    connection_.prepare("COMMIT").run();
    open_ = false;
    if (turn_.owns_lock()) turn_.unlock();
}

Database::Database(std::string path, std::size_t connections) : path_(std::move(path)), checkpointer_(path_) {
    // A size of 0 still makes one connection; with none, acquire would wait forever.
    for (std::size_t i = 0; i < (connections == 0 ? 1 : connections); ++i) {
        idle_.push_back(std::make_unique<Connection>(path_, &writeTurn_));
        checkpointer_.watch(idle_.back()->handle());
    }
}

Database::Lease::Lease(Database& owner, std::unique_ptr<Connection> connection)
    : owner_(&owner), connection_(std::move(connection)) {}

Database::Lease::~Lease() {
    // A moved-from lease holds null, so the connection is returned once, by its last holder.
    if (connection_) owner_->release(std::move(connection_));
}

Database::Lease Database::acquire() {
    std::unique_lock lock(mutex_);
    // This wait has no time limit, so a thread must not ask for a second lease while holding the
    // only one.
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
}

void Database::release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    available_.notify_one();
}

}  // namespace server
