// Side-story fragment, state and unlock records.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Common_Valuable.h"
#include "foundation/ServerRecord_Reading.h"

using namespace server_record;

// "number;flags" entries joined by "%"; fields after the flags are ignored.
std::optional<Entries> server_record::ParseFragments(std::string_view text) {
    Entries entries;
    for (auto entry : Split(text, '%')) {
        auto fields = Split(entry, ';');
        auto id = Strict(fields[0]);
        // One bad entry refuses the whole record, including the entries already collected.
        if (!id || fields.size() < 2)
            return Malformed("side-story fragment record", text, "entry \"" + std::string(entry) + "\"");
        // Repeated side stories are kept in text order here; Merge then lets the last one win.
        entries.emplace_back(*id, std::string(fields[1]));
    }
    return entries;
}

// "number;fragments;state;state" entries joined by "%"; the value keeps the three state fields.
std::optional<Entries> server_record::ParseStates(std::string_view text) {
    Entries entries;
    for (auto entry : Split(text, '%')) {
        auto fields = Split(entry, ';');
        auto id = Strict(fields[0]);
        if (!id || fields.size() < 4)
            return Malformed("side-story state record", text, "entry \"" + std::string(entry) + "\"");
        // The number becomes the key and leaves the value: "12;3;1;0" is stored under 12 as
        // "3;1;0", and a fifth field would be dropped.
        entries.emplace_back(
            *id, std::string(fields[1]) + ";" + std::string(fields[2]) + ";" + std::string(fields[3]));
    }
    return entries;
}

namespace {

// Later entries replace earlier ones.
void Merge(std::optional<std::map<Story, std::map<int, std::string>>>& byStory, Story story,
           Entries entries) {
    if (!byStory) byStory.emplace();
    // Creates the story's table on first use. Side stories that the new entries do not name keep
    // their values.
    auto& table = (*byStory)[story];
    for (auto& [id, value] : entries) table[id] = std::move(value);
}

// Uses find at both levels, so asking about an unknown story or side story adds nothing to the
// tables. The empty string stands for every kind of miss, and a caller cannot tell it from a
// stored empty value.
std::string Lookup(const std::optional<std::map<Story, std::map<int, std::string>>>& byStory, Story story,
                   int id) {
    if (!byStory) return "";
    auto table = byStory->find(story);
    if (table == byStory->end()) return "";
    auto entry = table->second.find(id);
    return entry == table->second.end() ? "" : entry->second;
}

}  // namespace

bool Common_Valuable::ParsePlayerSideStoryFragmentRecord(Story story, std::string_view allrecord) {
    auto entries = ParseFragments(allrecord);
    // Merge runs only on a record read in full, so a malformed one leaves the earlier fragments in
    // place.
    if (!entries) return false;
    Merge(_PlayerSideStoryFragmentRecord, story, std::move(*entries));
    return true;
}

std::string Common_Valuable::GetPlayerSideStoryFragment_string(Story story, int sidestory) {
    return Lookup(_PlayerSideStoryFragmentRecord, story, sidestory);
}

// `newrecord` is the flags alone, without the side story's number. Once a fragment record exists
// it is stored as given, replacing the old flags and creating the story's table when needed.
bool Common_Valuable::ChangeOrAddPlayerSideStoryFragmentRecord(Story story, int sidestoryid,
                                                               std::string_view newrecord) {
    if (_PlayerSideStoryFragmentRecord) {
        (*_PlayerSideStoryFragmentRecord)[story][sidestoryid] = std::string(newrecord);
        return true;
    }
    // With no record yet, the parser builds the outer table from a one-entry text: side story 7
    // with flags "101" becomes "7;101".
    return ParsePlayerSideStoryFragmentRecord(story,
                                              std::to_string(sidestoryid) + ";" + std::string(newrecord));
}

bool Common_Valuable::ParseSideStoryState(Story story, std::string_view allSideStoryStates) {
    auto entries = ParseStates(allSideStoryStates);
    if (!entries) return false;
    Merge(SideStoryState, story, std::move(*entries));
    return true;
}

std::string Common_Valuable::GetSideStoryState(Story story, int sidestoryid) {
    return Lookup(SideStoryState, story, sidestoryid);
}

// Unlike the other parsers, this one applies what it can: false means that at least one item was
// skipped, not that nothing changed.
bool Common_Valuable::ParsePlayerSideStoryUnlockStatus(std::string_view idString) {
    // An empty reply is an empty list; a bad item is logged and skipped, the others are kept.
    if (idString.empty()) return true;
    bool whole = true;
    for (auto id : Split(idString, ';')) {
        if (!Strict(id)) {
            // Called for its log line only; the empty result is dropped because the loop goes on.
            Malformed("side-story unlock item", idString, "item \"" + std::string(id) + "\"");
            whole = false;
            continue;
        }
        // Ids are kept and compared as text, so "7" and "+7" would be two entries. The check keeps
        // an id from being listed twice, within a reply or across replies.
        if (!CheckSideStoryUnlockStatus(id)) _SideStoryUnlockStatus.emplace_back(id);
    }
    return whole;
}

bool Common_Valuable::CheckSideStoryUnlockStatus(std::string_view id) {
    return std::find(_SideStoryUnlockStatus.begin(), _SideStoryUnlockStatus.end(), id) !=
           _SideStoryUnlockStatus.end();
}
