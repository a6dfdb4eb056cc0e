// Favourability, wallet and branch-fork records.
#include <map>
#include <string>
#include <vector>

#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "foundation/ServerRecord_Reading.h"

using AltDebug::Debug;
using namespace server_record;

namespace {

// Turns text records kept on the server into tables and applies the part that belongs to the
// chosen branch to the current game state. A record is cut into entries at "%" and then into
// smaller fields. A parser gives either the complete table or nothing, so a handler changes state
// only after its record has parsed in full. The handlers return false for a malformed record and
// true otherwise, even when no entry fits the branch. The fork counters work the other way too:
// they are raised in memory and written out as text to send.
constexpr std::string_view kBranchNotFound = "ERROR WARNING : BRANCH ID NOT FOUND IN RECORD.";

}  // namespace

// Only the branch and the points must be numbers.
std::optional<FavorabilityTables> server_record::ParseFavorability(std::string_view text) {
    // "3^a;40_b;7%5^a;10" becomes branch 3 with a=40 and b=7, and branch 5 with a=10. Parts after
    // the second in an entry or a pair are ignored.
    constexpr std::string_view kKind = "favourability record";
    FavorabilityTables tables;
    for (auto entry : Split(text, '%')) {
        auto halves = Split(entry, '^');
        auto branch = Strict(halves[0]);
        if (!branch || halves.size() < 2)
            return Malformed(kKind, text, "entry \"" + std::string(entry) + "\"");
        // Two entries for the same branch share one table, so their characters are merged and a
        // name found in both counts as repeated.
        auto& table = tables[*branch];
        for (auto pair : Split(halves[1], '_')) {
            auto fields = Split(pair, ';');
            auto points = fields.size() >= 2 ? Strict(fields[1]) : std::nullopt;
            if (fields[0].empty() || !points)
                return Malformed(kKind, text, "pair \"" + std::string(pair) + "\"");
            // emplace keeps the value already there and reports false, which is how a duplicate is
            // noticed instead of silently replacing the earlier points.
            if (!table.emplace(std::string(fields[0]), *points).second)
                return Malformed(kKind, text,
                                 "character " + std::string(fields[0]) + " repeated in one branch");
        }
    }
    return tables;
}

// "3;500%7;900" becomes 3=500 and 7=900. One bad number or one repeated branch rejects the whole
// record, so no partial wallet comes out.
std::optional<std::map<int, std::int32_t>> server_record::ParseWallet(std::string_view text) {
    constexpr std::string_view kKind = "wallet record";
    std::map<int, std::int32_t> cashByBranch;
    for (auto entry : Split(text, '%')) {
        auto fields = Split(entry, ';');
        auto branch = Strict(fields[0]);
        auto cash = fields.size() >= 2 ? Strict(fields[1]) : std::nullopt;
        if (!branch || !cash) return Malformed(kKind, text, "entry \"" + std::string(entry) + "\"");
        if (!cashByBranch.emplace(*branch, *cash).second)
            return Malformed(kKind, text, "branch " + std::to_string(*branch) + " repeated");
    }
    return cashByBranch;
}

namespace {

// The first number of an entry is the branch and the rest are its counters in fork order:
// "4;0;2%9;1" gives 4 the counters 0 and 2, and 9 the counter 1. Unlike in the wallet, each field
// must be a number.
std::optional<std::map<int, std::vector<int>>> ParseDivergence(std::string_view text) {
    std::map<int, std::vector<int>> counters;
    for (auto entry : Split(text, '%')) {
        std::vector<int> numbers;
        for (auto field : Split(entry, ';')) {
            auto number = Strict(field);
            if (!number) return Malformed("divergence record", text, "entry \"" + std::string(entry) + "\"");
            numbers.push_back(*number);
        }
        // The first entry of a repeated branch wins.
        counters.emplace(numbers.front(), std::vector<int>(numbers.begin() + 1, numbers.end()));
    }
    return counters;
}

}  // namespace

bool Common_Valuable::Handle_Server_Fav() {
    const std::string record = AllChapFav();
    Debug::Log("Existing AllChapFav is " + record + "\nExiting CurrentChapFav is " +
               std::to_string(CurrentChapFav().size()));
    // With chapter 0 the record is not even parsed, so a malformed one still returns true here and
    // nothing is saved.
    if (choose_chapter_id == 0) return true;

    auto tables = ParseFavorability(record);
    if (!tables) return false;
    auto found = NearestEarlierBranch(*tables, choose_branch_id);
    // Having no suitable branch is not a failure: the current favourability is emptied and that
    // empty state is saved below.
    if (found == tables->end()) {
        Debug::LogWarning(kBranchNotFound);
        Debug::Log(-1);
        CurrentChapFav() = {};
    } else {
        Debug::Log(found->first);
        CurrentChapFav() = found->second;
    }
    Save_Load::Save();
    return true;
}

bool Common_Valuable::Handle_Server_WalletData(std::string_view loadedWalletData) {
    if (NoRecord(loadedWalletData)) {
        Debug::Log("No wallet record on the server");
        FullWalletRecord().clear();
        return true;
    }
    auto cashByBranch = ParseWallet(loadedWalletData);
    if (!cashByBranch) return false;
    // The raw text is stored only after it has parsed, and before the branch is looked at, so it
    // is kept even when no cash can be picked from it.
    FullWalletRecord() = std::string(loadedWalletData);
    if (choose_branch_id == 0) return true;
    auto found = NearestEarlierBranch(*cashByBranch, choose_branch_id);
    // The current cash stays as it was when no branch fits, whereas favourability is emptied in
    // the same case.
    if (found == cashByBranch->end()) {
        Debug::LogWarning(kBranchNotFound);
        return true;
    }
    Debug::Log(found->first);
    CurrentWalletCash() = found->second;
    return true;
}

bool Common_Valuable::Handle_Server_Divergence(std::string_view divergence) {
    if (NoRecord(divergence)) {
        branchDivergence.clear();
        return true;
    }
    auto counters = ParseDivergence(divergence);
    if (!counters) return false;
    // The new counters replace the old ones completely, so a branch absent from the record loses
    // its counters.
    branchDivergence = std::move(*counters);
    return true;
}

std::string Common_Valuable::UpdateServerDivergenceDataFromBranchMap(int branch_id, int fork_index) {
    Debug::Log("BRANCH FORK INDEX ADDED #1");
    auto branch = branchDivergence.find(branch_id);
    // The test for a missing branch must come first, because the later ones read the found entry.
    if (branch == branchDivergence.end() || fork_index < 0 ||
        static_cast<std::size_t>(fork_index) >= branch->second.size()) {
        Debug::LogError("No fork counter " + std::to_string(fork_index) + " for branch " +
                        std::to_string(branch_id) + ": nothing to send");
        return "-1";
    }
    // A reference, so the increment lands in branchDivergence itself. With counters 0 and 2 for
    // branch 4, fork index 1 raises the 2 to 3 and the result is "4;3".
    int& counter = branch->second[static_cast<std::size_t>(fork_index)];
    ++counter;
    return std::to_string(branch_id) + ";" + std::to_string(counter);
}

std::string Common_Valuable::UpdateServerDivergenceDataFromBranchEnd() {
    const std::string key = ply_cur_GPState().divergenceUpdateKey;
    // "-1" marks a missing key, the same text that the fork update above returns when it has
    // nothing to send.
    if (key == "-1") {
        Debug::LogError("ERROR : Record invalid with this branch : " + key);
        return "-1";
    }
    return key;
}

// Only the exact text "1" sets the flag; an empty text, "01" or "true" clears it.
void Common_Valuable::s_ihr(std::string_view m) { _ihr = m == "1"; }
