#pragma once

#include <filesystem>
#include <string_view>

namespace support {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when
// this goes. `prefix` names it, so a folder left by a killed run says which test made it.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "game-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }  // NOLINT: stands where a path is asked
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace support
