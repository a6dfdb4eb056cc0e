#pragma once

#include <filesystem>

namespace base {

// The folder of the built-in resources (a setting: the apps set it at start, test fixtures point it at
// a folder of their own). Kept here so the wire protocol finds its key table without the engine;
// the engine's Application reads and sets this same value.
const std::filesystem::path& resourceRoot();
void setResourceRoot(std::filesystem::path folder);

}  // namespace base
