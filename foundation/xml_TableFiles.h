#pragma once

#include <map>
#include <string_view>

#include "foundation/CharacterData.h"
#include "foundation/TextTables.h"
#include "gameplay/Item.h"
#include "story/SceneHandlerData.h"

// Readers of the trigger, character, item, key-text and tips files. Each reads a whole file into a
// new table and throws xml_reader::DataFault at the first fault (text that is not XML, a repeated
// id or key, a "charges" that is not an integer).
namespace xml_tables {

// Records get story `storyid` and chapter `chapterid` (-1 and -1 for the general trigger file).
SceneHandlerTable ParseTriggers(std::string_view text, int storyid, int chapterid);
CharacterTable ParseCharacters(std::string_view text);
std::map<std::int32_t, Item> ParseItems(std::string_view text);
TextTables::KeyTexts ParseKeyTexts(std::string_view text);
TextTables::Tips ParseTips(std::string_view text);

}  // namespace xml_tables
