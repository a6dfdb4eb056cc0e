#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BranchData.h"
#include "foundation/CharacterData.h"
#include "foundation/ChatData.h"
#include "foundation/GameEnums.h"
#include "foundation/Item.h"
#include "foundation/SceneHandlerData.h"
#include "foundation/TextTables.h"

namespace engine {
struct TextAsset;
}

// Reads the game's data files into tables kept for the whole run (main thread only). A file is read
// on the first request that needs it. A malformed file is read into a temporary table and left out
// whole, with the file and position in the engine log.
struct Customer_XML_Process {
    // Forgets every parsed table, so the next read parses the files again.
    static void ClearTables();
    // Language -> story -> chapter (or side story) -> part -> line -> record.
    using ChatTables = std::map<Language, std::map<Story, ChatChapterTable>>;
    using ItemTable = std::map<std::int32_t, Item>;

    // The story's chat table after loading the chapter's file if it lacks the chapter. A missing or
    // malformed file leaves the chapter out (and is read again on the next request).
    static const ChatChapterTable& Get_Chapter_ChatData(Language lan, Story sto, int Chapter_id);
    static const ChatChapterTable& Get_SideStory_ChatData(Language lan, Story sto, int Chapter_id);

    // Trigger tables; a chapter whose file is missing or malformed has an empty table for the run.
    static const SceneHandlerStoryTable& Parse_Xml_ToSceneHandlerDictionary(int chapter_id);
    static const SceneHandlerStoryTable& Parse_Xml_ToSideStorySceneHandlerDictionary(int sidestoryid);
    static const SceneHandlerTable& Parse_Xml_ToGenerialSceneHandlerDictionary();

    // A new table read from the asset; empty for none. False in `ok` when the file is malformed.
    static CharacterTable Parse_Xml_ToCharacterDictionary(
        const std::shared_ptr<engine::TextAsset>& characterTextAsset, bool* ok = nullptr);

    // Tables of the current language (Common_Valuable::choose_Lan), each file read once per language.
    static const std::map<Language, std::map<Story, ItemTable>>& Parse_Xml_To_ItemDictionary();
    static const std::map<Language, TextTables::KeyTexts>& Parse_Xml_To_CommonWordsDictionary();
    static const std::map<Language, std::map<Story, TextTables::Tips>>& Parse_Xml_To_TipsDictionary();

    // The look-ups Common_Valuable::GetTextByKey and GetTipsTextByid read through.
    static TextTables TextTableHooks();

    // One-line tables, read again on every call. A malformed entry or record is logged with the file
    // and its position and left out; the rest is kept.
    static std::map<int, int> GetClueFixTable();
    static std::vector<BranchData> GetBranchData();
};
