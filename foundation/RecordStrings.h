#pragma once

#include <string_view>

// The server's record texts by the names the protocol gives them; the parsers take them whole.
// Entries are joined by "%" unless told otherwise.
using FavorabilityRecordString = std::string_view;       // branch "^" name ";" points pairs joined by "_"
using WalletRecordString = std::string_view;             // branch ";" cash
using SideStoryFragmentRecordString = std::string_view;  // side story ";" fragment flags
using SideStoryStateString = std::string_view;           // side story ";" three state fields
using AchievementRecordString = std::string_view;        // ";" fields, field 1 the achievement number
using DiamondUsageString = std::string_view;             // part "_" answer pairs joined by ";"

// An achievement's number: 1000 + type x 100 + n.
using AchievementId = int;
constexpr int AchievementType(AchievementId id) { return (id - 1000) / 100; }
