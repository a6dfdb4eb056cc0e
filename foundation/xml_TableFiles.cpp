/*
 * Builds the tables of triggers, characters, items, key texts and tips from XML. Each parser walks
 * one kind of element under a fixed root, gathers its attributes into locals and inserts through
 * AddUnique, so bad XML or a repeated key throws and the table is lost. Items then pass through
 * two more steps that remove single records or combinations and keep the rest. A missing root
 * element gives an empty table.
 */
#include "foundation/xml_TableFiles.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/data_Numbers.h"
#include "foundation/xml_Reader.h"

namespace xml_tables {
namespace {

using xml_reader::Fail;
using xml_reader::InnerText;
using xml_reader::LenientNumber;

template <class Table, class Key, class Value>
void AddUnique(Table& table, Key key, Value value, std::string_view what, pugi::xml_node element) {
    // The key's text is made before the insertion, since the key is moved into that call and can
    // no longer be relied on for the message.
    std::string shown;
    if constexpr (std::is_same_v<Key, std::string>)
        shown = "\"" + key + "\"";
    else
        shown = std::to_string(key);
    if (!table.emplace(std::move(key), std::move(value)).second)
        Fail(std::string(what) + " " + shown + " appears twice", element);
}

// Split at every "%", empty pieces kept.
std::vector<std::string> SplitPercent(std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find('%', start);
        // Without a further "%" the piece runs to the end of the value. "a%%b" gives "a", "" and
        // "b", and an empty value gives one empty piece. Keeping empty pieces preserves the
        // positions by which the three combination lists are matched.
        pieces.emplace_back(value.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// The nodes are handles into the returned document, so a caller must keep it alive for as long as
// it uses them.
pugi::xml_document Load(std::string_view text) {
    pugi::xml_document document;
    xml_reader::Parse(document, text);
    return document;
}

// ---- item records the game could not use: refused one by one, the rest of the file kept

using ItemTable = std::map<std::int32_t, Item>;
using ItemElements = std::map<std::int32_t, pugi::xml_node>;

// Where the element starts, as the reader's faults give it.
std::string At(std::string_view text, const ItemElements& elements, std::int32_t id) {
    const auto it = elements.find(id);
    // An id with no recorded element gives -1, which Position words as an unknown position.
    std::ptrdiff_t offset = it == elements.end() ? -1 : it->second.offset_debug();
    if (offset > 0) --offset;  // the reader points at the element's name, just past its "<"
    return xml_reader::Position(text, offset);
}

// Using an item subtracts one charge before anything looks at the count, so 0 would turn into a
// never-used-up item after its first use.
void RefuseUnusableItems(ItemTable& table, const ItemElements& elements, std::string_view text,
                         std::vector<std::string>& refusals) {
    // The iterator moves on in the branch that keeps the item, or through the result of erase,
    // which is already the next item. Only a count of exactly 0 is refused; negative counts stay.
    for (auto it = table.begin(); it != table.end();) {
        if (it->second.charges != 0) {
            ++it;
            continue;
        }
        // The message is built before the erase, because it reads the id through the iterator that
        // the erase invalidates.
        refusals.push_back("item " + std::to_string(it->first) + " left out: charges 0 at " +
                           At(text, elements, it->first));
        it = table.erase(it);
    }
}

// Why combination entry `i` of `item` would fail at the tap for want of a master item; empty when it
// names only items of the table, or when the lookup deals with it itself.
std::string MissingItemOf(const Item& item, std::size_t i, const ItemTable& table) {
    const std::string& partner = item.compositeItem_id[i];
    // Read as the combination lookup reads it; anything else is the lookup's own data error.
    const auto partnerId = textfields::ReadDecimal(partner);
    if (!partnerId) return {};
    if (!table.contains(*partnerId)) return "partner " + partner + " is no item of the table";
    if (i >= item.outputItem_id.size() || item.outputItem_id[i].empty()) return {};  // the lookup refuses it
    // One entry may give several items, and all must exist: "12;15" needs both 12 and 15 in the
    // table. The first one missing supplies the reason.
    for (std::string_view output : textfields::Split(item.outputItem_id[i], ';')) {
        const auto id = data_numbers::Strict(output);
        if (!id || !table.contains(*id))
            return "output '" + std::string(output) + "' is no item of the table";
    }
    return {};
}

template <class List>
void EraseAt(List& list, std::size_t i) {
    // The output and trigger lists may be shorter than the partner list, so a position beyond the
    // end is simply ignored.
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

// Drops each combination entry that names a missing item, at the same position of all three lists,
// so the item's other combinations keep their outputs and triggers.
void DropBrokenCombinations(ItemTable& table, const ItemElements& elements, std::string_view text,
                            std::vector<std::string>& refusals) {
    for (auto& [id, item] : table) {
        // After a drop the index stays, as the next entry has moved into its place. With partners
        // 5, 9, 7 and no item 9, the drop at index 1 brings 7 there, along with its output and
        // trigger.
        for (std::size_t i = 0; i < item.compositeItem_id.size();) {
            // This pass removes entries and never items, so the answer does not depend on the
            // order in which items are visited.
            const std::string why = MissingItemOf(item, i, table);
            if (why.empty()) {
                ++i;
                continue;
            }
            // Worded before the lists change, since it names the partner at this index.
            refusals.push_back("item " + std::to_string(id) + ": combination with " +
                               item.compositeItem_id[i] + " dropped, " + why + ", at " +
                               At(text, elements, id));
            EraseAt(item.compositeItem_id, i);
            EraseAt(item.outputItem_id, i);
            EraseAt(item.postTrigger_id, i);
        }
    }
}

}  // namespace

SceneHandlerTable ParseTriggers(std::string_view text, int storyid, int chapterid) {
    const pugi::xml_document document = Load(text);
    SceneHandlerTable table;
    for (pugi::xml_node element : document.child("Chapter").children("Trigger")) {
        // A trigger without trigger_id keeps -1 and no content, so two of them in one file clash
        // as duplicates. The story and chapter numbers come from the caller, not from the XML.
        int id = -1, type = -1;
        std::string content;
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string_view name = a.name();
            if (name == "trigger_id") {
                id = LenientNumber(a);
                content = InnerText(element);
            } else if (name == "trigger_type") {
                type = LenientNumber(a);
            }
        }
        AddUnique(table, id, SceneHandlerData(storyid, chapterid, id, type, std::move(content)), "trigger",
                  element);
    }
    return table;
}

CharacterTable ParseCharacters(std::string_view text) {
    const pugi::xml_document document = Load(text);
    CharacterTable table;
    const pugi::xml_node story = document.child("Story");
    // Only a story whose story_id is exactly "1" is read. Another value, a missing attribute or a
    // missing Story element gives an empty table without a fault.
    if (std::string_view(story.attribute("story_id").value()) != "1") return table;
    for (pugi::xml_node element : story.children("Character")) {
        // The defaults differ: a missing name_id leaves -1 and no name, a missing text_type leaves
        // 0.
        int id = -1, text_type = 0;
        std::string name;
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string_view attribute = a.name();
            if (attribute == "name_id") {
                id = LenientNumber(a);
                name = InnerText(element);
            } else if (attribute == "text_type") {
                text_type = LenientNumber(a);
            }
        }
        AddUnique(table, id, CharacterData(id, std::move(name), text_type), "character", element);
    }
    return table;
}

std::map<std::int32_t, Item> ParseItems(std::string_view text, std::string_view origin) {
    const pugi::xml_document document = Load(text);
    std::map<std::int32_t, Item> table;
    // Remembers where each item came from for the messages of the two later passes. These handles
    // point into the document, which therefore has to outlive both passes.
    std::map<std::int32_t, pugi::xml_node> elements;
    std::vector<std::string> refusals;  // logged only once the whole file has been read
    for (pugi::xml_node element : document.child("Story").children("Item")) {
        Item item;
        // Charges is the one number here read strictly: text that is no integer faults the whole
        // file, while a plain 0 costs only that item later on. The three "%" lists are split
        // alike, so entry i of each belongs to the same combination.
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string_view name = a.name();
            if (name == "itemid") {
                item.id = LenientNumber(a);
                item.itemInformation = InnerText(element);
            } else if (name == "itemname")
                item.itemName = a.value();
            else if (name == "charges")
                item.charges = xml_reader::StrictNumber(a, element);
            else if (name == "compositeitem")
                item.compositeItem_id = SplitPercent(a.value());
            else if (name == "outputitem")
                item.outputItem_id = SplitPercent(a.value());
            else if (name == "posttrigger")
                item.postTrigger_id = SplitPercent(a.value());
        }
        // Copied out because the item is moved into the table before its element is recorded under
        // the same id.
        const int id = item.id;
        AddUnique(table, id, std::move(item), "item", element);
        elements.emplace(id, element);
    }
    // Unusable items must go first, so that combinations naming them are then found broken. If
    // item 3 has 0 charges and item 1 combines with "3", the first call removes item 3 and the
    // second drops that combination from item 1.
    RefuseUnusableItems(table, elements, text, refusals);
    DropBrokenCombinations(table, elements, text, refusals);
    for (const std::string& refusal : refusals)
        engine::Log::error("data file " + std::string(origin) + ": " + refusal);
    return table;
}

TextTables::KeyTexts ParseKeyTexts(std::string_view text) {
    const pugi::xml_document document = Load(text);
    TextTables::KeyTexts table;
    for (pugi::xml_node element : document.child("Language").children("Var")) {
        std::string key, value;
        // An element without the key attribute is still added, under an empty key and with an
        // empty value, so a second one fails as a duplicate.
        if (pugi::xml_attribute a = element.attribute("key")) {
            key = a.value();
            value = InnerText(element);
        }
        AddUnique(table, std::move(key), std::move(value), "key", element);
    }
    return table;
}

TextTables::Tips ParseTips(std::string_view text) {
    const pugi::xml_document document = Load(text);
    TextTables::Tips table;
    for (pugi::xml_node element : document.child("Language").children("Tips")) {
        // A tip without tid is stored under -1 with empty text, and its own text is not read.
        int number = -1;
        std::string value;
        if (pugi::xml_attribute a = element.attribute("tid")) {
            number = LenientNumber(a);
            value = InnerText(element);
        }
        AddUnique(table, number, std::move(value), "tip", element);
    }
    return table;
}

}  // namespace xml_tables
