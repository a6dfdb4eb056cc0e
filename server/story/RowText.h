#pragma once

#include <string>

#include "server/Database.h"

namespace server {

// Runs a bound query and joins each row's first column with `separator`; `none` when there is no row.
std::string joinRows(Statement& query, char separator, std::string none = "-1");

}  // namespace server
