/*
 * Turns SQLite's commit hook into work for one background thread: a commit that leaves enough
 * pages in the log sets a flag under the mutex, and the thread checkpoints on its own connection.
 */
#include "server/Checkpointer.h"

#include "server/Database.h"
#include "server/ServerLog.h"

namespace server {

Checkpointer::Checkpointer(const std::string& path)
    : connection_(std::make_unique<Connection>(path)), thread_([this] { run(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Checkpointer::watch(sqlite3* db) { sqlite3_wal_hook(db, &Checkpointer::afterCommit, this); }

int Checkpointer::afterCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages < kPages) return SQLITE_OK;
    auto* checkpointer = static_cast<Checkpointer*>(self);
    {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->wanted_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || ending_; });
        if (ending_) return;
        // Cleared before the checkpoint, so a commit arriving during it asks for another pass. The
        // mutex is released meanwhile, or the hook would hold up that commit.
        wanted_ = false;
        lock.unlock();
        if (const auto fault = connection_->checkpoint())
            serverlog::warning("gameserver: checkpoint of the write-ahead log failed: " + *fault);
        ++checkpoints_;
        lock.lock();
    }
}

}  // namespace server
