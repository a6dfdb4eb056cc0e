#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/Checkpointer.h"
#include "server/WriteTurn.h"

namespace server {

// Any SQLite failure; caught at the request boundary and turned into a failure reply.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    // Runs a statement kept by its connection; it is reset, not finalised, when done.
    Statement(sqlite3* db, sqlite3_stmt* kept, bool* inUse);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);

    // True while a row is available; false once done.
    bool step();
    void run();  // step to completion, for statements without rows

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    // Steps through every row, collecting the first column as ids.
    std::vector<int> ids();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* inUse_ = nullptr;  // set for a kept statement
};

class Connection {
public:
    // `writeTurn`: the in-process queue its write transactions take first (none for a lone connection).
    explicit Connection(const std::string& path, WriteTurn* writeTurn = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(std::string_view sql);
    // Statements are compiled once per connection and kept for the next use.
    Statement prepare(std::string_view sql);
    std::int64_t changes() const { return sqlite3_changes64(db_); }
    // Rows written through this connection since it opened.
    std::int64_t totalChanges() const { return sqlite3_total_changes64(db_); }
    // How long SQLite waits for a lock another process holds before it reports the file busy.
    void busyTimeout(std::chrono::milliseconds wait);
    WriteTurn* writeTurn() const { return writeTurn_; }
    // A transaction is open and has written.
    bool writing() const { return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }
    // The last failure was another connection's lock.
    bool busy() const { return (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY; }
    // A passive checkpoint of the write-ahead log: what failed, or nothing.
    std::optional<std::string> checkpoint();
    sqlite3* handle() const { return db_; }

private:
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* db_ = nullptr;
    WriteTurn* writeTurn_ = nullptr;
    std::map<std::string, Kept, std::less<>> kept_;
};

// Thrown when a transaction could not start before its deadline.
class DatabaseBusy : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// One transaction; rolled back unless committed. Writers take the write lock at the start so
// two writers never dead-lock on a lock upgrade, and queue in the process before that, so only
// one thread at a time can sleep in SQLite's busy wait. Readers never take the write lock.
// With a deadline, all waiting ends there (DatabaseBusy); without, SQLite waits up to 10 s.
class Transaction {
public:
    enum class Kind { Read, Write };
    using Deadline = std::chrono::steady_clock::time_point;
    Transaction(Connection& connection, Kind kind, std::optional<Deadline> deadline = std::nullopt);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Takes back whatever it wrote now rather than at its end.
    void rollback();
    Connection& connection() { return connection_; }

private:
    Connection& connection_;
    std::unique_lock<WriteTurn> turn_;
    bool open_ = true;
};

// A fixed set of connections to one file, lent out one per request; the write-ahead log is folded
// back by a checkpointer of its own, off the request path.
class Database {
public:
    Database(std::string path, std::size_t connections);

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> connection);
        ~Lease();
        Lease(Lease&&) = default;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

    private:
        Database* owner_;
        std::unique_ptr<Connection> connection_;
    };

    Lease acquire();
    const std::string& path() const { return path_; }
    // Checkpoints of the write-ahead log run so far.
    std::uint64_t checkpoints() const { return checkpointer_.checkpoints(); }

private:
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    WriteTurn writeTurn_;
    Checkpointer checkpointer_;  // before the connections, which report to it
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
