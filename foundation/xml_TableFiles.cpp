#include "foundation/xml_TableFiles.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/xml_Reader.h"

namespace xml_tables {
namespace {

using xml_reader::Fail;
using xml_reader::InnerText;
using xml_reader::LenientNumber;

template <class Table, class Key, class Value>
void AddUnique(Table& table, Key key, Value value, std::string_view what, pugi::xml_node element) {
    std::string shown;
    if constexpr (std::is_same_v<Key, std::string>) shown = "\"" + key + "\"";
    else shown = std::to_string(key);
    if (!table.emplace(std::move(key), std::move(value)).second)
        Fail(std::string(what) + " " + shown + " appears twice", element);
}

// Split at every "%", empty pieces kept.
std::vector<std::string> SplitPercent(std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find('%', start);
        pieces.emplace_back(value.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

pugi::xml_document Load(std::string_view text) {
    pugi::xml_document document;
    xml_reader::Parse(document, text);
    return document;
}

}  // namespace

SceneHandlerTable ParseTriggers(std::string_view text, int storyid, int chapterid) {
    const pugi::xml_document document = Load(text);
    SceneHandlerTable table;
    for (pugi::xml_node element : document.child("Chapter").children("Trigger")) {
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
        AddUnique(table, id, SceneHandlerData(storyid, chapterid, id, type, std::move(content)), "trigger", element);
    }
    return table;
}

CharacterTable ParseCharacters(std::string_view text) {
    const pugi::xml_document document = Load(text);
    CharacterTable table;
    const pugi::xml_node story = document.child("Story");
    if (std::string_view(story.attribute("story_id").value()) != "1") return table;
    for (pugi::xml_node element : story.children("Character")) {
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

std::map<std::int32_t, Item> ParseItems(std::string_view text) {
    const pugi::xml_document document = Load(text);
    std::map<std::int32_t, Item> table;
    for (pugi::xml_node element : document.child("Story").children("Item")) {
        Item item;
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string_view name = a.name();
            if (name == "itemid") {
                item.id = LenientNumber(a);
                item.itemInformation = InnerText(element);
            } else if (name == "itemname") item.itemName = a.value();
            else if (name == "charges") item.charges = xml_reader::StrictNumber(a, element);
            else if (name == "compositeitem") item.compositeItem_id = SplitPercent(a.value());
            else if (name == "outputitem") item.outputItem_id = SplitPercent(a.value());
            else if (name == "posttrigger") item.postTrigger_id = SplitPercent(a.value());
        }
        const int id = item.id;
        AddUnique(table, id, std::move(item), "item", element);
    }
    return table;
}

TextTables::KeyTexts ParseKeyTexts(std::string_view text) {
    const pugi::xml_document document = Load(text);
    TextTables::KeyTexts table;
    for (pugi::xml_node element : document.child("Language").children("Var")) {
        std::string key, value;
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
