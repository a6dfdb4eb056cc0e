#pragma once

#include <filesystem>
#include <string_view>

namespace base {

// Files that hold a credential are the owner's alone: 0600, in a 0700 folder.

// Creates the folder when missing and leaves it open to its owner only; false when it cannot.
bool MakePrivateFolder(const std::filesystem::path& folder);
// Replaces `path` whole (a temporary file renamed over it), readable and writable by the owner only.
bool WritePrivateFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace base
