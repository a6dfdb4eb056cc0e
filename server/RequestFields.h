#pragma once

#include <cstddef>
#include <optional>

#include "server/Request.h"

namespace server {

// How many "#"-separated fields each request carries, exactly as the client sends them; nothing for
// a number not listed. A request with a field missing or one too many is a data error.
std::optional<std::size_t> requestFieldCount(int number);

// True when `request` carries exactly its number's fields.
bool fieldsExact(const Request& request, std::size_t expected);

}  // namespace server
