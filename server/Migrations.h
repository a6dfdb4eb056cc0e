#pragma once

#include <span>
#include <string_view>

#include "server/Database.h"

namespace server {

// Brings the file's schema up to the newest version, one transaction per step. The file's
// version is kept in SQLite's user_version; a file newer than this build is refused.
void migrate(Connection& connection);
void migrate(Connection& connection, std::span<const std::string_view> steps);

int schemaVersion(Connection& connection);
std::span<const std::string_view> schemaSteps();

}  // namespace server
