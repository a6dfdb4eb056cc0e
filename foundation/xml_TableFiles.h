#pragma once

#include <map>
#include <string_view>

#include "foundation/CharacterData.h"
#include "foundation/Item.h"
#include "foundation/SceneHandlerData.h"
#include "foundation/TextTables.h"

// Readers of the trigger, character, item, key-text and tips files. Each reads a whole file into a
// new table and throws xml_reader::DataFault at the first fault (text that is not XML, a repeated
// id or key, a "charges" that is not an integer).
namespace xml_tables {

// Records get story `storyid` and chapter `chapterid` (-1 and -1 for the general trigger file).
SceneHandlerTable ParseTriggers(std::string_view text, int storyid, int chapterid);
CharacterTable ParseCharacters(std::string_view text);
// Records the game could not use are refused one by one and logged as errors of file `origin`, the
// rest kept: an item with charges 0, and a combination entry whose partner or output is no item of
// the file (that entry alone, at the same position of all three lists).
std::map<std::int32_t, Item> ParseItems(std::string_view text, std::string_view origin);
TextTables::KeyTexts ParseKeyTexts(std::string_view text);
TextTables::Tips ParseTips(std::string_view text);

}  // namespace xml_tables
