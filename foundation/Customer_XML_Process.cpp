/*
 * Loads the game's text assets and keeps most parsed tables for the rest of the run. A getter
 * looks in its cache first and loads and parses the asset only when the entry is absent. Chat
 * chapters are stored only after a successful parse, so a failed one is tried again on the next
 * call. The other cached tables are registered before reading, so a missing or faulty file leaves
 * an empty table that stays until ClearTables. The character, clue and branch tables are not
 * cached and are built anew on each call.
 */
#include "foundation/Customer_XML_Process.h"

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/data_OneLineTables.h"
#include "foundation/xml_ChatScript.h"
#include "foundation/xml_Reader.h"
#include "foundation/xml_TableFiles.h"

namespace {

// The getters return references into these caches. After ClearTables, a chat chapter table, the
// general trigger table or an entry inside a map must be fetched again, because the old reference
// points at a destroyed object.
Customer_XML_Process::ChatTables _Temp_Chapter_ChatData;
Customer_XML_Process::ChatTables _Temp_SideStory_ChatData;
SceneHandlerStoryTable _Temp_SceneHandlerDictionary;
SceneHandlerStoryTable _Temp_SideStorySceneHandlerDictionary;
// Optional, so that "not read yet" can be told from "read, but empty".
std::optional<SceneHandlerTable> _Temp_GenerialSceneHandlerDictionary;
// Keyed by language, so switching the language adds a table and leaves those already read in
// place.
std::map<Language, std::map<Story, Customer_XML_Process::ItemTable>> _Temp_ItemDictionary;
std::map<Language, TextTables::KeyTexts> _Temp_CommonWordsDictioinary;
std::map<Language, std::map<Story, TextTables::Tips>> _Temp_TipsDictioinary;

// Reads the whole file with `parse` into `into`; on a fault logs it and leaves `into` as it was.
template <class Table, class Parse>
bool ReadWhole(const engine::TextAsset& asset, Table& into, Parse parse) {
    // The assignment takes place only once the parser has returned, which is why a fault leaves
    // the target untouched. Only DataFault is handled; other exceptions pass on to the caller.
    try {
        into = parse(asset.text);
        return true;
    } catch (const xml_reader::DataFault& fault) {
        xml_reader::LogFault(asset.resourcePath, asset.text, fault);
        return false;
    }
}

using ChatFile = Common_Resources::TextPtr (*)(Language, Story, int);

const ChatChapterTable& LoadChat(Customer_XML_Process::ChatTables& tables, ChatFile file, Language lan,
                                 Story sto, int chapter) {
    // The lookups create empty entries for a new language or story, so there is a table to return
    // even when the file is missing. Callers must check that the chapter is in it.
    ChatChapterTable& story = tables[lan][sto];
    if (story.contains(chapter)) return story;
    const auto asset = file(lan, sto, chapter);
    if (!asset) {
        engine::Log::warning("XML_Chapter:" + std::to_string(chapter) + "Is null" +
                             std::string(LanguageFolder(Common_Valuable::choose_Lan)) + ";StoryOne");
        return story;
    }
    // Parsed into a local table first: the chapter enters the cache only when the whole script was
    // read, and contains() above then means "read successfully".
    ChatPartTable parts;
    if (ReadWhole(*asset, parts,
                  [&](std::string_view text) { return xml_chat::ParseChatScript(text, chapter); }))
        story.emplace(chapter, std::move(parts));
    return story;
}

using TriggerFile = Common_Resources::TextPtr (*)(Story, int);

// Returns the table of all stories, though only StoryOne is filled. An empty chapter in it can
// mean a missing file, a faulty one or one without triggers.
const SceneHandlerStoryTable& LoadTriggers(SceneHandlerStoryTable& tables, TriggerFile file, int chapter) {
    auto& chapters = tables[Story::StoryOne];
    if (chapters.contains(chapter)) return tables;
    SceneHandlerTable& table = chapters[chapter];  // registered first: a chapter is read once per run
    if (const auto asset = file(Story::StoryOne, chapter))
        ReadWhole(*asset, table,
                  [&](std::string_view text) { return xml_tables::ParseTriggers(text, 1, chapter); });
    return tables;
}

// The call below loads the language chosen in the game, not necessarily `lan`. Another language is
// found only if it was chosen during an earlier read; otherwise the result is null.
const TextTables::KeyTexts* KeyTextsOf(Language lan) {
    const auto& tables = Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary();
    const auto it = tables.find(lan);
    return it == tables.end() ? nullptr : &it->second;
}

// The same limit on the language applies here, and since tips are stored under StoryOne alone,
// another story gives null.
const TextTables::Tips* TipsOf(Language lan, Story story) {
    const auto& tables = Customer_XML_Process::Parse_Xml_To_TipsDictionary();
    const auto language = tables.find(lan);
    if (language == tables.end()) return nullptr;
    const auto it = language->second.find(story);
    return it == language->second.end() ? nullptr : &it->second;
}

// Logs the missing file and returns null; the callers turn that into an empty result.
std::shared_ptr<engine::TextAsset> OneLineFile(std::string_view path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) engine::Log::error("data file " + std::string(path) + " is missing");
    return asset;
}

}  // namespace

const ChatChapterTable& Customer_XML_Process::Get_Chapter_ChatData(Language lan, Story sto, int Chapter_id) {
    return LoadChat(_Temp_Chapter_ChatData, &Common_Resources::GetText_XML, lan, sto, Chapter_id);
}

// Side stories have a cache of their own, so a side story and a chapter with the same number do
// not collide.
const ChatChapterTable& Customer_XML_Process::Get_SideStory_ChatData(Language lan, Story sto,
                                                                     int Chapter_id) {
    return LoadChat(_Temp_SideStory_ChatData, &Common_Resources::GetSideStoryText_XML, lan, sto, Chapter_id);
}

const SceneHandlerStoryTable& Customer_XML_Process::Parse_Xml_ToSceneHandlerDictionary(int chapter_id) {
    return LoadTriggers(_Temp_SceneHandlerDictionary, &Common_Resources::GetSceneHandlerXMLDoc, chapter_id);
}

// The side story's number takes the place of the chapter as the key under StoryOne.
const SceneHandlerStoryTable& Customer_XML_Process::Parse_Xml_ToSideStorySceneHandlerDictionary(
    int sidestoryid) {
    return LoadTriggers(_Temp_SideStorySceneHandlerDictionary,
                        &Common_Resources::GetSideStorySceneHandlerXMLDoc, sidestoryid);
}

const SceneHandlerTable& Customer_XML_Process::Parse_Xml_ToGenerialSceneHandlerDictionary() {
    if (_Temp_GenerialSceneHandlerDictionary) return *_Temp_GenerialSceneHandlerDictionary;
    // Filled in before the file is looked for, which marks the table as read even if the file is
    // missing or faulty.
    SceneHandlerTable& table = _Temp_GenerialSceneHandlerDictionary.emplace();
    if (const auto asset = Common_Resources::GetGeneralTriggerXMLDoc())
        ReadWhole(*asset, table,
                  [](std::string_view text) { return xml_tables::ParseTriggers(text, -1, -1); });
    return table;
}

// A null asset counts as success with an empty table. A fault in the text also gives an empty
// table, and only `ok` tells the two apart; pass null when the difference does not matter.
CharacterTable Customer_XML_Process::Parse_Xml_ToCharacterDictionary(
    const std::shared_ptr<engine::TextAsset>& characterTextAsset, bool* ok) {
    CharacterTable table;
    const bool read =
        !characterTextAsset || ReadWhole(*characterTextAsset, table, &xml_tables::ParseCharacters);
    if (ok) *ok = read;
    return table;
}

// Reads the items for the currently chosen language only, yet returns the map of all languages
// read so far, so the caller must pick the language itself.
const std::map<Language, std::map<Story, Customer_XML_Process::ItemTable>>&
Customer_XML_Process::Parse_Xml_To_ItemDictionary() {
    const Language lan = Common_Valuable::choose_Lan;
    if (_Temp_ItemDictionary.contains(lan)) return _Temp_ItemDictionary;
    ItemTable& table = _Temp_ItemDictionary[lan][Story::StoryOne];
    if (const auto asset = Common_Resources::GetItemXMLDoc())
        ReadWhole(*asset, table,
                  [&](std::string_view text) { return xml_tables::ParseItems(text, asset->resourcePath); });
    return _Temp_ItemDictionary;
}

const std::map<Language, TextTables::KeyTexts>& Customer_XML_Process::Parse_Xml_To_CommonWordsDictionary() {
    const Language lan = Common_Valuable::choose_Lan;
    if (_Temp_CommonWordsDictioinary.contains(lan)) return _Temp_CommonWordsDictioinary;
    // Creating the entry first is what makes contains() true on the next call, whatever comes of
    // the read.
    TextTables::KeyTexts& table = _Temp_CommonWordsDictioinary[lan];
    if (const auto asset = Common_Resources::GetCommonWordXMLDoc())
        ReadWhole(*asset, table, &xml_tables::ParseKeyTexts);
    return _Temp_CommonWordsDictioinary;
}

const std::map<Language, std::map<Story, TextTables::Tips>>&
Customer_XML_Process::Parse_Xml_To_TipsDictionary() {
    const Language lan = Common_Valuable::choose_Lan;
    if (_Temp_TipsDictioinary.contains(lan)) return _Temp_TipsDictioinary;
    // The check above looks at the language alone, which is enough because StoryOne is the single
    // story stored under it.
    TextTables::Tips& table = _Temp_TipsDictioinary[lan][Story::StoryOne];
    if (const auto asset = Common_Resources::GetTipsWordXMLDoc())
        ReadWhole(*asset, table, &xml_tables::ParseTips);
    return _Temp_TipsDictioinary;
}

// Hands out functions, not tables: each lookup goes through the cache, so the hooks keep working
// after ClearTables and simply cause a new read.
TextTables Customer_XML_Process::TextTableHooks() { return TextTables{&KeyTextsOf, &TipsOf}; }

std::map<int, int> Customer_XML_Process::GetClueFixTable() {
    constexpr std::string_view kPath = "TextAsset/SceneHandler/Data/ClueString";
    const auto asset = OneLineFile(kPath);
    // A missing file and an absent asset text both have to end in a usable map, so the caller gets
    // an empty one instead of an error.
    return asset ? data_one_line::ParseClueTable(asset->text, kPath) : std::map<int, int>{};
}

std::vector<BranchData> Customer_XML_Process::GetBranchData() {
    constexpr std::string_view kSettingsPath = "TextAsset/SceneHandler/Data/BranchSettings";
    constexpr std::string_view kStatesPath = "TextAsset/SceneHandler/Data/BranchObjectStates";
    // Both files are loaded before either is tested, so if both are missing, both are logged in
    // one call. The branch data needs the two together, and one alone gives an empty list.
    const auto settings = OneLineFile(kSettingsPath);
    const auto states = OneLineFile(kStatesPath);
    if (!settings || !states) return {};
    return data_one_line::ParseBranchData(settings->text, kSettingsPath, states->text, kStatesPath);
}

// Makes the next call of each cached getter read its file again, including files that were missing
// or faulty before. Pointers to key texts or tips obtained earlier must not be used after it.
void Customer_XML_Process::ClearTables() {
    _Temp_Chapter_ChatData.clear();
    _Temp_SideStory_ChatData.clear();
    _Temp_SceneHandlerDictionary.clear();
    _Temp_SideStorySceneHandlerDictionary.clear();
    // Reset, not just emptied: an empty table inside the optional would still count as read.
    _Temp_GenerialSceneHandlerDictionary.reset();
    _Temp_ItemDictionary.clear();
    _Temp_CommonWordsDictioinary.clear();
    _Temp_TipsDictioinary.clear();
}
