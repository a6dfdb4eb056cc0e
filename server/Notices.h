#pragma once

#include <string>

#include "server/Database.h"
#include "server/Rules.h"

namespace server {

// Replaces the notices that came from the rules file when the file's list has changed; notices an
// operator stored by other means stay.
void seedNotices(Connection& db, const Rules& rules);

// Request 1700: the notices of one language, oldest first, each as hex UTF-8, joined by ";".
std::string noticesText(Connection& db, int lang);

}  // namespace server
