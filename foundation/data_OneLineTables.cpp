/*
 * Reads clue and branch tables by splitting their first line twice, first into entries and then
 * into fields. The pieces are views that carry their column in the whole line, so a field that
 * fails to parse can be logged with its place. Branch records are matched by position with a
 * second line of object states. A bad entry is skipped and the loop goes on to the next.
 */
#include "foundation/data_OneLineTables.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "foundation/data_Numbers.h"

namespace data_one_line {
namespace {

// A piece of the line and where it starts in it.
struct Piece {
    // A view into the caller's text, so a piece must not outlive it.
    std::string_view text;
    std::size_t column;  // from 0
};

// Returns at least one piece, even for an empty text, so callers may read element 0 unchecked.
// Empty pieces are kept: "a;;b" gives three. Adding the column of `whole` keeps nested splits
// counted from the line's start: a field at offset 2 of an entry at column 4 gets column 6.
std::vector<Piece> Split(Piece whole, char separator) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = whole.text.find(separator, start);
        const std::size_t length = end == std::string_view::npos ? whole.text.size() - start : end - start;
        pieces.push_back({whole.text.substr(start, length), whole.column + start});
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

void LogMalformed(std::string_view path, const Piece& at, std::string_view what) {
    engine::Log::error("data file " + std::string(path) + ", column " + std::to_string(at.column + 1) + ": " +
                       std::string(what) + " \"" + std::string(at.text) + "\"; left out");
}

std::optional<int> Integer(std::string_view path, const Piece& field) {
    auto value = data_numbers::Strict(field.text);
    if (!value) LogMalformed(path, field, "not an integer");
    return value;
}

// Removes a single closing separator, so "a#" splits into one record and not into a second, empty
// one.
std::string_view CutTrailing(std::string_view line, char c) {
    if (!line.empty() && line.back() == c) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string_view FirstLine(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

std::map<int, int> ParseClueTable(std::string_view text, std::string_view path) {
    std::map<int, int> clues;
    for (const Piece& entry : Split({FirstLine(text), 0}, ';')) {
        const std::vector<Piece> pieces = Split(entry, '$');
        if (pieces.size() < 2) {
            LogMalformed(path, entry, "clue entry without \"$\"");
            continue;
        }
        const auto clue = Integer(path, pieces[0]);
        if (!clue) continue;
        // Only stored clues count as repeats. In "12$x;12$7" the first entry fails on its branch
        // and is not stored, so the second still maps 12 to 7.
        if (clues.contains(*clue)) {
            engine::Log::warning("ERROR!! : clueID duplicated. please check data sheet.");
            continue;
        }
        if (const auto branch = Integer(path, pieces[1])) clues.emplace(*clue, *branch);
    }
    return clues;
}

std::vector<BranchData> ParseBranchData(std::string_view settings, std::string_view settingsPath,
                                        std::string_view states, std::string_view statesPath) {
    const std::vector<Piece> records = Split({CutTrailing(FirstLine(settings), '#'), 0}, '#');
    const std::vector<Piece> stateEntries = Split({CutTrailing(FirstLine(states), '$'), 0}, '$');
    std::vector<BranchData> branches;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<Piece> fields = Split(records[i], '_');
        const auto branchID = Integer(settingsPath, fields[0]);
        if (!branchID) continue;
        auto known = std::find_if(branches.begin(), branches.end(),
                                  [&](const BranchData& b) { return b.branchID == *branchID; });
        if (fields.size() < 3) {
            LogMalformed(settingsPath, records[i], "branch record with fewer than three fields");
            continue;
        }
        const auto scene = Integer(settingsPath, fields[1]);
        const auto part = Integer(settingsPath, fields[2]);
        if (!scene || !part) continue;
        // Must come before the six-field check, since a repeated branch needs only three fields.
        // "1_10_2_0_0_1#1_11_3" gives branch 1 the scenes 10 and 11 and the parts 2 and 3.
        if (known != branches.end()) {
            known->startSceneNo.push_back(*scene);
            known->startChatPartNo.push_back(*part);
            continue;
        }
        if (fields.size() < 6) {
            LogMalformed(settingsPath, records[i], "branch record with fewer than six fields");
            continue;
        }
        const auto endMode = Integer(settingsPath, fields[3]);
        if (!endMode) continue;
        // States are looked up by record position, not by the number of branches made: repeated
        // and skipped records use up a position too. If records 0 and 1 share a branch, the next
        // new branch at record 2 takes state entry 2.
        if (i >= stateEntries.size()) {
            LogMalformed(statesPath, {"", FirstLine(states).size()},
                         "no object states for branch record " + std::to_string(i));
            continue;
        }
        BranchData branch;
        branch.branchID = *branchID;
        branch.startSceneNo.push_back(*scene);
        branch.startChatPartNo.push_back(*part);
        branch.endMode = static_cast<EndMode>(*endMode);
        // In both flag fields the exact text "0" means true; other text, even "0" with a space,
        // means false.
        branch.hasVoice = fields[4].text == "0";
        branch.isChapterLastBranch = fields[5].text == "0";
        branch.sceneObjectStates = std::string(stateEntries[i].text);
        branches.push_back(std::move(branch));
    }
    return branches;
}

}  // namespace data_one_line
