#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "foundation/BranchData.h"

// The one-line tables: only the first line of each file is read. A malformed entry or record is
// logged with `path` and its column and left out; the rest of the line is still read.
namespace data_one_line {

// "clue$branch" entries joined by ";"; a repeated clue keeps its first value.
std::map<int, int> ParseClueTable(std::string_view text, std::string_view path);

// Records "branch_scene_part_endMode_voice_last" joined by "#", and the object states of the branch
// each record creates joined by "$" at the same positions. A repeated branch adds a fork start.
std::vector<BranchData> ParseBranchData(std::string_view settings, std::string_view settingsPath,
                                        std::string_view states, std::string_view statesPath);

// The first line of a UTF-8 text, without a byte-order mark and the line break.
std::string_view FirstLine(std::string_view text);

}  // namespace data_one_line
