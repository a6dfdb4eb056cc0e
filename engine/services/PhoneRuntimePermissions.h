#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "engine/services/RuntimePermissions.h"

namespace engine {

// Runtime permissions as a phone keeps them, for the game program: nothing is granted until a
// request is answered, and a grant is kept in a file of the data folder, so the next launch finds it.
// How requests are answered is the player's choice for the run.
class PhoneRuntimePermissions final : public RuntimePermissions {
public:
    enum class Mode {
        Granted,  // granted before the game starts: no request is ever needed
        Ask,      // ungranted until asked; each request is granted
        Deny,     // each request is denied
        Forever,  // each request is denied, not to be asked again
    };

    // The grants are read from and written to `grantsFile`.
    PhoneRuntimePermissions(Mode mode, std::filesystem::path grantsFile);

    // "granted", "ask", "deny" or "forever"; false for anything else.
    static bool ParseMode(std::string_view text, Mode& mode);

    int sdkLevel() const override { return 30; }
    bool isGranted(std::string_view permission) const override;
    void request(std::span<const std::string> permissions, PermissionCallbacks callbacks) override;

private:
    void keep();

    Mode mode_;
    std::filesystem::path file_;
    std::set<std::string, std::less<>> granted_;
};

}  // namespace engine
