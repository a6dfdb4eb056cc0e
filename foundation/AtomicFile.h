#pragma once

#include <sys/types.h>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class DiskFlusher;

// An open file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // False when the close reports an error (errno says which); closing nothing succeeds.
    bool Close();

private:
    int fd_ = -1;
};

// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in the same
// folder and are renamed over the old file, so the name always holds a complete file. A failure leaves
// the old file as it was. The flush to disk happens before the write returns, or, given a flusher,
// behind it: a killed process loses nothing either way (the renamed file is complete); only the
// machine losing power before the flush could.
struct AtomicFile {
    // Writes up to `count` bytes to the descriptor; returns the number written or -1 (as POSIX write).
    using ChunkWriter = std::function<ssize_t(int fd, const void* data, std::size_t count)>;

    // What a write survives. Every write survives a killed process: the rename keeps the last good
    // file whole. A durable one also survives the machine losing power: its data and its folder are
    // flushed to disk. A second copy of a durable file needs no flush of its own.
    enum class Keep : std::uint8_t { Durable, Whole };

    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr, DiskFlusher* flushLater = nullptr,
                      Keep keep = Keep::Durable);
    // The same with the low-level write supplied by the caller.
    static bool WriteWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          const ChunkWriter& writer, std::string* error = nullptr,
                          DiskFlusher* flushLater = nullptr, Keep keep = Keep::Durable);

    // None when the file is missing or cannot be read.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);

    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);
    // The empty files a flusher keeps ready for the next writes of `path`, slot 0 and up. Left
    // behind by a killed process they are removed before the flusher makes its own.
    static std::filesystem::path SparePath(const std::filesystem::path& path, int slot = 0);
};

// Takes the disk work of frequent writes off the writing thread. Each file written is flushed through
// the descriptor it was written with, once writes have paused for a moment (or at the latest a little
// later), so the flush does not hold up the next write; repeats of a file in between are flushed once,
// and a folder once per round. Behind each write it makes spare files for the next writes of that file,
// empty, with room reserved: a write through one is spared the file's creation and the disk allocation
// that a rename over an older file forces. It holds each file open until it is replaced, so that
// freeing the replaced file falls to the flusher too (with discards on, that waits for the device).
// Failures are kept for the owner's thread to report. Destroying the flusher flushes what is queued
// and removes the spare files.
class DiskFlusher {
public:
    DiskFlusher() = default;
    ~DiskFlusher();
    DiskFlusher(const DiskFlusher&) = delete;
    DiskFlusher& operator=(const DiskFlusher&) = delete;

    // Spare files kept ready per file: a second write soon after the first finds the second spare.
    static constexpr int kSpares = 2;
    struct Spare {
        UniqueFd fd;
        std::filesystem::path name;
    };
    // An empty file made behind earlier writes of `file`, ready to be written and renamed in; none
    // when not ready.
    std::optional<Spare> TakeSpare(const std::filesystem::path& file);
    // Hands over a file just renamed in as `file`, `size` bytes long, with its open descriptor; a
    // durable one is flushed, with its folder.
    void Queue(const std::filesystem::path& file, UniqueFd written, std::size_t size,
               AtomicFile::Keep keep = AtomicFile::Keep::Durable);
    // Returns once every file queued before the call is on disk.
    void Wait();
    // Waits, then removes the spare files and lets go of the files held open.
    void DropSpares();
    // The failures since the last call, as texts.
    std::vector<std::string> TakeFailures();

private:
    using Clock = std::chrono::steady_clock;
    using SpareSlots = std::map<int, UniqueFd>;
    struct Written {
        std::filesystem::path file;
        UniqueFd fd;
        AtomicFile::Keep keep;
    };

    void Run();
    void MakeSpares(std::unique_lock<std::mutex>& lock);
    static void RemoveSpares(std::map<std::filesystem::path, SpareSlots>& spares);
    void FlushQueued(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::vector<Written> queued_;
    // File -> the size of its last write.
    std::map<std::filesystem::path, std::size_t> sparesWanted_;
    std::map<std::filesystem::path, SpareSlots> spares_;  // ready, by file
    // Files whose spare names were cleared of what a killed run left.
    std::set<std::filesystem::path> leftoversCleared_;
    // The flushed file under each name, held open.
    std::map<std::filesystem::path, UniqueFd> current_;
    Clock::time_point firstQueued_;  // of the files waiting for a flush
    Clock::time_point lastQueued_;
    std::uint64_t queuedCount_ = 0;   // queue calls so far
    std::uint64_t flushedCount_ = 0;  // queue calls whose files are on disk
    std::vector<std::string> failures_;
    bool flushNow_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
