#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class DiskFlusher;

// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in the same
// folder and are renamed over the old file, so the name always holds a complete file. A failure leaves
// the old file as it was. The flush to disk happens before the write returns, or, given a flusher,
// behind it: a killed process loses nothing either way (the renamed file is complete); only the
// machine losing power before the flush could.
struct AtomicFile {
    // Writes up to `count` bytes to the descriptor; returns the number written or -1 (as POSIX write).
    using ChunkWriter = std::function<ssize_t(int fd, const void* data, std::size_t count)>;

    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr, DiskFlusher* flushLater = nullptr);
    // The same with the low-level write supplied by the caller.
    static bool WriteWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          const ChunkWriter& writer, std::string* error = nullptr,
                          DiskFlusher* flushLater = nullptr);

    // None when the file is missing or cannot be read.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);

    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);
    // Flushes a file and the folder entry that names it to disk; a missing file is no failure (it was
    // replaced or removed since, and its successor is flushed on its own).
    static bool FlushToDisk(const std::filesystem::path& path, std::string* error = nullptr);
};

// Flushes files to disk on a thread of its own, so the frame that wrote them does not wait for the
// disk. A file queued again before its turn is flushed once. Failures are kept for the owner's thread
// to report. Destroying the flusher flushes what is queued first.
class DiskFlusher {
public:
    DiskFlusher() = default;
    ~DiskFlusher();
    DiskFlusher(const DiskFlusher&) = delete;
    DiskFlusher& operator=(const DiskFlusher&) = delete;

    void Queue(const std::filesystem::path& file);
    // Returns once every file queued before the call is on disk.
    void Wait();
    // The failures since the last call, as texts.
    std::vector<std::string> TakeFailures();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    std::vector<std::filesystem::path> queued_;
    std::uint64_t queuedCount_ = 0;   // queue calls so far
    std::uint64_t flushedCount_ = 0;  // queue calls whose files are on disk
    std::vector<std::string> failures_;
    bool stopping_ = false;
    std::thread thread_;
};
