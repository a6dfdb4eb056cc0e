/*
 * Writes files and folders that only their owner may open. A file is first written whole under a
 * temporary name and then renamed over the target, so a failed write leaves the old content in
 * place; failures are logged and returned as false.
 */
#include "base/PrivateFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/Log.h"

namespace base {

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Set for an existing folder too, whose mode creation leaves alone.
    if (!error) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    if (error) Log::error("cannot keep " + folder.string() + " private: " + error.message());
    return !error;
}

bool WritePrivateFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto temporary = std::filesystem::path(path).concat(".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::error("cannot write " + temporary.string());
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write is continued from where it stopped; zero or an error ends the loop.
        ok = wrote > 0;
        if (ok) done += static_cast<std::size_t>(wrote);
    }
    // Synced before the rename, so the final name does not come to stand for unwritten data. The
    // calls stand before "&& ok" so that the file is closed even after a failure.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        Log::error("cannot write " + path.string());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace base
