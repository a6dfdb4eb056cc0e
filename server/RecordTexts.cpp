/*
 * Plain text conversions for record fields; the three functions share no state.
 */
#include "server/RecordTexts.h"

#include <limits>
#include <stdexcept>

namespace server {

std::int32_t netPlayerId(std::int64_t playerId) {
    // Compared while still 64 bits wide: 2147483648 throws here, before the cast could wrap it to
    // a negative number.
    if (playerId < std::numeric_limits<std::int32_t>::min() ||
        playerId > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("player id " + std::to_string(playerId) + " does not fit a record");
    return static_cast<std::int32_t>(playerId);
}

std::string hexUtf8(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so byte 0xC3 gives indexes 12 and 3, "C3"; a negative char would shift to an index
    // before the table.
    for (unsigned char byte : text) {
        if (!out.empty()) out += '-';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

std::string joinIds(const std::vector<int>& ids, std::string_view none) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ";") + std::to_string(id);
    return ids.empty() ? std::string(none) : out;
}

}  // namespace server
