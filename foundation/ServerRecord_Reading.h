#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/TextFields.h"

// Shared by the server record parsers. A record is read whole into temporaries and applied only when
// every entry is well-formed, so a malformed reply leaves the shared state as it was.
namespace server_record {

using textfields::Split;

// A whole number with an optional sign; anything else (an empty field included) reads as nothing.
inline std::optional<std::int32_t> Strict(std::string_view field) {
    return textfields::ReadInt(field);
}

// The server's mark for a missing record, and the empty reply.
inline bool NoRecord(std::string_view text) {
    return text.empty() || text == "-1";
}

// Logs a record that is not applied; returns nothing so a parser can `return Malformed(...)`.
std::nullopt_t Malformed(std::string_view record, std::string_view text, std::string_view why);

// The entry of the nearest branch below `branch`, down to branch 0; end() when there is none.
template <class Map>
typename Map::const_iterator NearestEarlierBranch(const Map& byBranch, int branch) {
    auto found = byBranch.lower_bound(branch);
    if (found == byBranch.begin()) return byBranch.end();
    --found;
    return found->first >= 0 ? found : byBranch.end();
}

}  // namespace server_record
