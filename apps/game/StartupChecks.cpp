#include "apps/game/StartupChecks.h"

#include <fstream>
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
    // read-only mount).
    const std::filesystem::path probe = folder / ".write-check";
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        written = out && (out << "ok") && out.flush();
    }
    std::filesystem::remove(probe, error);
    if (!written) {
        errors << "the data folder " << folder << " cannot be written: the game cannot be saved there\n";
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
