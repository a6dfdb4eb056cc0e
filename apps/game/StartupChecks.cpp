#include "apps/game/StartupChecks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/PrivateFiles.h"

bool DataFolderUsable(const std::filesystem::path& folder, std::ostream& errors) {
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        errors << "the data folder " << folder
               << " is a file, not a folder: the game cannot be saved there\n";
        return false;
    }
    if (!base::MakePrivateFolder(folder)) {
        errors << "the data folder " << folder << " cannot be made\n";
        return false;
    }
    // Only a write shows whether saves will land (permissions tell nothing to the superuser or on a
    // read-only mount). A full disk is no fault of the folder: the game plays on, its saves said to
    // fail until there is room, and its account is still found.
    const std::filesystem::path probe = folder / ".write-check";
    int failure = 0;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = errno;
    } else {
        if (::write(fd, "ok", 2) != 2) failure = errno ? errno : ENOSPC;
        ::close(fd);
    }
    std::filesystem::remove(probe, error);
    if (failure == ENOSPC || failure == EDQUOT) {
        errors << "the data folder " << folder << " is full: the game cannot be saved until there is room\n";
        return true;
    }
    if (failure != 0) {
        errors << "the data folder " << folder << " cannot be written (" << std::strerror(failure)
               << "): the game cannot be saved there\n";
        return false;
    }
    return true;
}

bool SceneFileFound(const std::filesystem::path& resources, std::string_view scene, std::ostream& errors) {
    const std::filesystem::path file = resources / "scenes" / (std::string(scene) + ".json");
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return true;
    errors << "the resources folder " << resources << " has no scene " << scene << ": " << file
           << " is missing\n";
    return false;
}
