/*
 * Answers permission requests by a fixed mode and remembers grants in a set loaded from a text
 * file, one permission per line. request decides each permission in turn, hands the answer to
 * answerLater, and rewrites the file once if the set grew. Remembered grants count in every mode,
 * so a permission granted in an earlier run stays granted under Deny or Forever. Granted mode adds
 * nothing to the set or the file.
 */
#include "engine/services/PhoneRuntimePermissions.h"

#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace engine {

PhoneRuntimePermissions::PhoneRuntimePermissions(Mode mode, std::filesystem::path grantsFile)
    : mode_(mode), file_(std::move(grantsFile)) {
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) granted_.insert(line);
}

// An unknown word leaves `mode` untouched.
bool PhoneRuntimePermissions::ParseMode(std::string_view text, Mode& mode) {
    if (text == "granted")
        mode = Mode::Granted;
    else if (text == "ask")
        mode = Mode::Ask;
    else if (text == "deny")
        mode = Mode::Deny;
    else if (text == "forever")
        mode = Mode::Forever;
    else
        return false;
    return true;
}

bool PhoneRuntimePermissions::isGranted(std::string_view permission) const {
    return mode_ == Mode::Granted || granted_.contains(permission);
}

void PhoneRuntimePermissions::request(std::span<const std::string> permissions,
                                      PermissionCallbacks callbacks) {
    bool grantedNow = false;
    for (const auto& p : permissions) {
        PermissionAnswer answer = PermissionAnswer::Granted;
        if (!isGranted(p)) {
            if (mode_ == Mode::Deny) answer = PermissionAnswer::Denied;
            if (mode_ == Mode::Forever) answer = PermissionAnswer::DeniedForGood;
            // Only Ask arrives here with the answer still Granted. The insert stands left of `||`
            // so that it runs even when an earlier permission has already set the flag.
            if (answer == PermissionAnswer::Granted) grantedNow = granted_.insert(p).second || grantedNow;
        }
        answerLater(p, answer, callbacks);
    }
    if (grantedNow) keep();
}

// Written beside and renamed over, so a killed run never leaves half a list.
void PhoneRuntimePermissions::keep() {
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& p : granted_) out << p << "\n";
        // Flushing brings write errors out before the rename, so a full disk leaves the previous
        // list in place.
        if (!out.flush()) {
            Log::error("permissions: cannot write " + temporary.string() + "; the grant is not kept");
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file_, error);
    if (error) Log::error("permissions: cannot keep the grant in " + file_.string() + ": " + error.message());
}

}  // namespace engine
