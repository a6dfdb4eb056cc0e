#pragma once

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class Connection;

// Folds the write-ahead log back into the database on a thread and connection of its own, so no
// commit ever runs a checkpoint on the request path. The request connections report the log's
// size after each commit (their automatic checkpoint is off); past `kPages` this thread runs a
// passive checkpoint, which never waits for a reader or the writer and never holds them up.
class Checkpointer {
public:
    static constexpr int kPages = 1000;  // SQLite's own automatic threshold

    explicit Checkpointer(const std::string& path);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Hands the connection's commits to this checkpointer instead of SQLite's inline one.
    void watch(sqlite3* db);
    // Checkpoints run so far (tests and the operator's curiosity).
    std::uint64_t checkpoints() const { return checkpoints_.load(); }

private:
    static int afterCommit(void* self, sqlite3* db, const char* schema, int pages);
    void run();

    std::unique_ptr<Connection> connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool ending_ = false;
    std::atomic<std::uint64_t> checkpoints_{0};
    std::thread thread_;
};

}  // namespace server
