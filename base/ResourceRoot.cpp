/*
 * Holds one process-wide folder, "resources" until set; references handed out earlier show a later
 * change, and no lock guards it.
 */
#include "base/ResourceRoot.h"

#include <utility>

namespace base {
namespace {

std::filesystem::path& root() {
    static std::filesystem::path folder = "resources";
    return folder;
}

}  // namespace

const std::filesystem::path& resourceRoot() { return root(); }
void setResourceRoot(std::filesystem::path folder) { root() = std::move(folder); }

}  // namespace base
