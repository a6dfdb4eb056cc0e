#include "foundation/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Makes the rename itself durable.
void SyncFolderOf(const std::filesystem::path& path) {
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path) {
    auto temporary = path;
    temporary += ".tmp";
    return temporary;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::string* error, DiskFlusher* flushLater) {
    return WriteWith(
        path, bytes, [](int fd, const void* data, std::size_t count) { return ::write(fd, data, count); },
        error, flushLater);
}

bool AtomicFile::WriteWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           const ChunkWriter& writer, std::string* error, DiskFlusher* flushLater) {
    auto temporary = TemporaryPath(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temporary.string());

    auto abandon = [&](const std::string& what) {
        Fail(error, what);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = writer(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("cannot write " + temporary.string());
        written += static_cast<std::size_t>(n);
    }
    if (!flushLater && ::fsync(fd) != 0) return abandon("cannot flush " + temporary.string());
    if (::close(fd) != 0) {
        Fail(error, "cannot close " + temporary.string());
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace " + path.string());
        ::unlink(temporary.c_str());
        return false;
    }
    if (flushLater) {
        flushLater->Queue(path);
    } else {
        SyncFolderOf(path);
    }
    return true;
}

bool AtomicFile::FlushToDisk(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || Fail(error, "cannot open " + path.string() + " to flush it");
    const bool synced = ::fsync(fd) == 0;
    if (!synced) Fail(error, "cannot flush " + path.string());
    ::close(fd);
    SyncFolderOf(path);
    return synced;
}

DiskFlusher::~DiskFlusher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DiskFlusher::Queue(const std::filesystem::path& file) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(queued_.begin(), queued_.end(), file) == queued_.end()) queued_.push_back(file);
        ++queuedCount_;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void DiskFlusher::Wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedCount_;
    flushed_.wait(lock, [&] { return flushedCount_ >= target; });
}

std::vector<std::string> DiskFlusher::TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void DiskFlusher::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and everything is flushed
        const auto batch = std::exchange(queued_, {});
        const std::uint64_t covered = queuedCount_;
        lock.unlock();
        std::vector<std::string> failed;
        for (const auto& file : batch) {
            std::string error;
            if (!AtomicFile::FlushToDisk(file, &error)) failed.push_back(std::move(error));
        }
        lock.lock();
        failures_.insert(failures_.end(), failed.begin(), failed.end());
        flushedCount_ = covered;
        flushed_.notify_all();
    }
}

std::optional<std::vector<std::uint8_t>> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}
