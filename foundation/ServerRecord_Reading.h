#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/TextFields.h"
#include "foundation/RecordStrings.h"

// Shared by the server record parsers. A record is read whole into temporaries and applied only when
// every entry is well-formed, so a malformed reply leaves the shared state as it was.
namespace server_record {

using textfields::Split;

// A whole number with an optional sign; anything else (an empty field included) reads as nothing.
inline std::optional<std::int32_t> Strict(std::string_view field) { return textfields::ReadInt(field); }

// The server's mark for a missing record, and the empty reply.
inline bool NoRecord(std::string_view text) { return text.empty() || text == "-1"; }

// Logs a record that is not applied; returns nothing so a parser can `return Malformed(...)`.
std::nullopt_t Malformed(std::string_view record, std::string_view text, std::string_view why);

// The typed forms of the record texts, read whole: nothing when any entry is malformed (logged).
// The Common_Valuable parsers apply these; a reply that carries several records reads them all
// first so that it applies all or nothing.
using Entries = std::vector<std::pair<int, std::string>>;
// Branch -> character id text -> points.
using FavorabilityTables = std::map<int, std::map<std::string, std::int32_t>>;

std::optional<FavorabilityTables> ParseFavorability(FavorabilityRecordString text);
std::optional<std::map<int, std::int32_t>> ParseWallet(WalletRecordString text);
// Side story -> fragment flags.
std::optional<Entries> ParseFragments(SideStoryFragmentRecordString text);
// Side story -> its three state fields joined by ";".
std::optional<Entries> ParseStates(SideStoryStateString text);
// Achievement number -> the whole entry.
std::optional<Entries> ParseAchievements(AchievementRecordString text);
// Shop item number -> its text; a number may appear once.
std::optional<std::map<int, std::string>> ParseShopTexts(std::string_view text);
// Event item number -> the whole entry.
std::optional<Entries> ParseEventItems(std::string_view text);

// The entry of the nearest branch below `branch`, down to branch 0; end() when there is none.
template <class Map>
typename Map::const_iterator NearestEarlierBranch(const Map& byBranch, int branch) {
    auto found = byBranch.lower_bound(branch);
    if (found == byBranch.begin()) return byBranch.end();
    --found;
    return found->first >= 0 ? found : byBranch.end();
}

}  // namespace server_record
