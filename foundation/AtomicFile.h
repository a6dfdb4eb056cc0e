#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in the same
// folder, are flushed to disk and renamed over the old file. A failure leaves the old file as it was.
struct AtomicFile {
    // Writes up to `count` bytes to the descriptor; returns the number written or -1 (as POSIX write).
    using ChunkWriter = std::function<ssize_t(int fd, const void* data, std::size_t count)>;

    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr);
    // The same with the low-level write supplied by the caller.
    static bool WriteWith(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          const ChunkWriter& writer, std::string* error = nullptr);

    // None when the file is missing or cannot be read.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);

    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);
};
