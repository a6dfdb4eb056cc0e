// Achievement, shop-text and event-item records.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/ServerRecord_Reading.h"

using AltDebug::Debug;
using namespace server_record;

namespace {

// Entries joined by `separator`, each keyed by its number field `keyField` and kept whole. Every
// field before the key must be a number too.
std::optional<Entries> ParseKeyedEntries(std::string_view kind, std::string_view text, char separator,
                                         std::size_t keyField) {
    // The entries are gathered in a local list and handed out only when the loop has accepted the
    // last one, so a caller never sees half a record.
    Entries entries;
    for (auto entry : Split(text, separator)) {
        auto fields = Split(entry, ';');
        // The field count is tested first, as the loop indexes up to the key. With key field 1,
        // "2;7;x" has both 2 and 7 checked and is filed under 7; "2;x" is refused.
        bool numbers = fields.size() > keyField;
        for (std::size_t i = 0; numbers && i <= keyField; ++i) numbers = Strict(fields[i]).has_value();
        if (!numbers) return Malformed(kind, text, "entry \"" + std::string(entry) + "\"");
        // The loop above has read this field as a number already, so the dereference holds a
        // value. Repeated numbers stay as separate pairs in text order, and each caller decides
        // which one wins.
        entries.emplace_back(*Strict(fields[keyField]), std::string(entry));
    }
    return entries;
}

}  // namespace

// "number;text" entries joined by "#".
std::optional<std::map<int, std::string>> server_record::ParseShopTexts(std::string_view text) {
    constexpr std::string_view kKind = "shop item text list";
    std::map<int, std::string> texts;
    for (auto entry : Split(text, '#')) {
        auto fields = Split(entry, ';');
        auto id = Strict(fields[0]);
        // Fields after the second are dropped: "5;Sword;x" gives item 5 the text "Sword".
        if (!id || fields.size() < 2) return Malformed(kKind, text, "entry \"" + std::string(entry) + "\"");
        // A repeated number refuses the whole list: "3;a#3;b" yields nothing, not one of the two
        // texts.
        if (!texts.emplace(*id, std::string(fields[1])).second)
            return Malformed(kKind, text, "item " + std::to_string(*id) + " repeated");
    }
    return texts;
}

// Field 0 is the type, field 1 the achievement number.
std::optional<Entries> server_record::ParseAchievements(std::string_view text) {
    return ParseKeyedEntries("achievement record", text, '%', 1);
}

bool Common_Valuable::ParsePlayerAchievementRecord(Story story, std::string_view playerachievementrecord) {
    // Later entries replace earlier ones.
    auto entries = ParseAchievements(playerachievementrecord);
    // Nothing shared has been touched yet, so a malformed record cannot even create an empty table
    // for the story.
    if (!entries) return false;
    if (!PlayerAchievementRecord) PlayerAchievementRecord.emplace();
    auto& table = (*PlayerAchievementRecord)[story];
    // The reply is merged in: achievements that it does not mention stay in the table.
    for (auto& [id, entry] : *entries) table[id] = std::move(entry);
    return true;
}

// False also when no record was read for the story.
bool Common_Valuable::CheckPlayerAchievement(Story story, int achievementid) {
    const auto* table = GetPlayerAchievementRecord(story);
    return table && table->contains(achievementid);
}

// Without a table for the story the content is parsed as a record and filed under the number in
// its own second field; with one, it is stored unparsed under `achievementid`. The content
// therefore has to be a full entry naming the same number.
bool Common_Valuable::AddPlayerGetAchievement(Story storyid, int achievementid,
                                              std::string_view achievementContent) {
    if (!PlayerAchievementRecord || !PlayerAchievementRecord->contains(storyid))
        return ParsePlayerAchievementRecord(storyid, achievementContent);
    auto& table = PlayerAchievementRecord->at(storyid);
    // Unlike a parsed record, an addition does not replace an entry that is there: emplace leaves
    // it alone and reports false.
    if (!table.emplace(achievementid, std::string(achievementContent)).second) {
        Debug::LogError("Achievement " + std::to_string(achievementid) +
                        " is recorded already: kept as it was");
        return false;
    }
    return true;
}

// Points into the shared table, so later additions show through it; null when the story has no
// table.
const std::map<int, std::string>* Common_Valuable::GetPlayerAchievementRecord(Story storyid) {
    if (!PlayerAchievementRecord) return nullptr;
    auto table = PlayerAchievementRecord->find(storyid);
    return table == PlayerAchievementRecord->end() ? nullptr : &table->second;
}

bool Common_Valuable::Parseshopitemtextlist(std::string_view textlist) {
    // Texts are taken once per language and run.
    if (shopitemtextlist.contains(choose_Lan)) return true;
    auto texts = ParseShopTexts(textlist);
    // The language stays absent after a bad list, so a later call can still supply it.
    if (!texts) return false;
    shopitemtextlist.emplace(choose_Lan, std::move(*texts));
    return true;
}

std::optional<Entries> server_record::ParseEventItems(std::string_view text) {
    return ParseKeyedEntries("event item list", text, '#', 0);
}

bool Common_Valuable::ParseEventitem(std::string_view msg) {
    auto entries = ParseEventItems(msg);
    if (!entries) return false;
    if (!_eventitem) _eventitem.emplace();
    // The first entry of a number wins, here and across replies.
    for (auto& [id, entry] : *entries) _eventitem->emplace(id, std::move(entry));
    return true;
}
