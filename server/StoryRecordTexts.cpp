/*
 * Checks and parses the "%", "^", ";" and "_" separated texts of a branch end against the story's
 * rules, storing nothing itself. Each reader works through its text from left to right and gives
 * up at the first bad entry, so a caller gets the complete result or none. The two list readers
 * share knownBranch, which also refuses a branch listed twice.
 */
#include "server/StoryRecordTexts.h"

#include <set>

#include "base/TextFields.h"

namespace server {

namespace {

using textfields::ReadInt;
using textfields::Split;

// The entries of a text joined by `separator`; none for the empty text.
std::vector<std::string_view> entries(std::string_view text, char separator) {
    // This makes the empty text a valid list with no entries, so the list readers return an empty
    // result for it instead of a refusal.
    if (text.empty()) return {};
    return Split(text, separator);
}

// A successful call adds the branch to `seen`, so the caller keeps one set for the whole text.
std::optional<int> knownBranch(const StoryRule& story, std::string_view field, std::set<int>& seen) {
    const auto branch = ReadInt(field);
    if (!branch || !story.branch(*branch) || !seen.insert(*branch).second) return std::nullopt;
    return branch;
}

}  // namespace

std::optional<std::vector<std::pair<int, std::string>>> readFavourability(const StoryRule& story,
                                                                          std::string_view text) {
    std::vector<std::pair<int, std::string>> out;
    std::set<int> seen;
    for (auto entry : entries(text, '%')) {
        const auto halves = Split(entry, '^');
        if (halves.size() != 2) return std::nullopt;
        const auto branch = knownBranch(story, halves[0], seen);
        if (!branch) return std::nullopt;
        // The set is new for each branch: a name may return under another branch but not twice
        // under the same one.
        std::set<std::string_view> names;
        for (auto pair : entries(halves[1], '_')) {
            const auto fields = Split(pair, ';');
            if (fields.size() != 2 || fields[0].empty() || !ReadInt(fields[1]) ||
                !names.insert(fields[0]).second)
                return std::nullopt;
        }
        // The points were only checked to be numbers; the pairs are kept as sent, copied so that
        // they outlive `text`.
        out.emplace_back(*branch, std::string(halves[1]));
    }
    return out;
}

// "12;300%13;0" gives (12, 300) and (13, 0), provided the story has both branches.
std::optional<std::vector<std::pair<int, int>>> readWallet(const StoryRule& story, std::string_view text) {
    std::vector<std::pair<int, int>> out;
    std::set<int> seen;
    for (auto entry : entries(text, '%')) {
        const auto fields = Split(entry, ';');
        if (fields.size() != 2) return std::nullopt;
        const auto branch = knownBranch(story, fields[0], seen);
        const auto cash = ReadInt(fields[1]);
        if (!branch || !cash) return std::nullopt;
        out.emplace_back(*branch, *cash);
    }
    return out;
}

// Checks the form alone, with no story to compare the numbers with: "3%1_2;4%7" passes, while "3"
// fails for want of a "%".
bool isChoiceText(std::string_view text) {
    for (auto part : entries(text, ';')) {
        const auto halves = Split(part, '%');
        if (halves.size() != 2 || !ReadInt(halves[0])) return false;
        for (auto answer : Split(halves[1], '_'))
            if (!ReadInt(answer)) return false;
    }
    return true;
}

std::optional<ForkValue> readForkValue(const StoryRule& story, std::string_view text) {
    const auto fields = Split(text, ';');
    if (fields.size() != 2) return std::nullopt;
    const auto branch = ReadInt(fields[0]);
    const auto value = ReadInt(fields[1]);
    const BranchRule* rule = branch ? story.branch(*branch) : nullptr;
    if (!rule || !value || *value < 0) return std::nullopt;
    // 23 gives 23 / 10 - 1 = 1, the second fork. Values 0 to 9 give -1, which is refused below, as
    // is 30 for a branch with two forks.
    const int fork = *value / 10 - 1;  // as the game's fork kinds read it
    if (fork < 0 || static_cast<std::size_t>(fork) >= rule->forks.size()) return std::nullopt;
    return ForkValue{*branch, fork, *value};
}

}  // namespace server
