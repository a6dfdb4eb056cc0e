#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The player id as the shared records carry it (32 bits). The server stores ids in 64 bits but
// gives out only nine-digit ones; an id that does not fit is refused with std::out_of_range
// rather than sent wrapped.
std::int32_t netPlayerId(std::int64_t playerId);

// Text beyond ASCII travels as its UTF-8 bytes in upper-case hexadecimal joined by "-".
std::string hexUtf8(std::string_view text);

// Ids joined by ";"; `none` when there is none.
std::string joinIds(const std::vector<int>& ids, std::string_view none);

}  // namespace server
