/*
 * Turns ids, story numbers and language folders into store paths, loads the assets behind them and
 * remembers many of the results. A remembering getter hands a path, a key and a loader to Kept,
 * which answers from that getter's map or runs the loader. Getters differ in whether a missing
 * asset is remembered, and picture loaders in whether a wrapper without a picture counts as found.
 * Parsed tables come from Customer_XML_Process instead. The maps are shared by the whole file and
 * take no lock, so calls belong on one thread; ClearCaches empties them and asks for the parsed
 * tables to be cleared as well.
 */
#include "foundation/Common_Resources.h"

#include <map>
#include <optional>
#include <string>

#include "engine/Template.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/PictureAsset.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateAsset.h"
#include "engine/resources/TextAsset.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Customer_XML_Process.h"
#include "foundation/data_AssetPaths.h"
#include "foundation/data_Resource_Process_Manager.h"

using asset_paths::Join;
using asset_paths::Padded;
using asset_paths::StorySegment;

namespace {
// "story" + the two-digit story number.
std::string SS(int story) { return StorySegment(story); }
std::string SS(Story story) { return StorySegment(static_cast<int>(story)); }
}  // namespace

namespace {

// A key with a null value means "looked up, nothing there"; an absent key means the store has yet
// to be asked or may be asked again.
template <class T>
using Cache = std::map<std::string, std::shared_ptr<T>>;

// Whether a getter keeps the none it returns for an asset the store lacks.
enum class Missing { Kept, NotKept };

// The kept-getter steps: answer from the cache, else load; `load` gives nullopt when the store has no
// asset (none, kept or not by `missing`) and otherwise the result to keep, which may itself be none.
template <class T, class Load>
std::shared_ptr<T> Kept(Cache<T>& cache, const std::string& key, Missing missing, Load load) {
    // The key's presence decides, not the pointer, so a remembered none is returned here without
    // another load.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::optional<std::shared_ptr<T>> loaded = load();
    if (!loaded) {
        // With NotKept nothing is stored, so the next call asks the store again and finds an asset
        // that has become available since; with Kept the none stands until ClearCaches.
        if (missing == Missing::Kept) cache.emplace(key, nullptr);
        return nullptr;
    }
    cache.emplace(key, *loaded);
    return *loaded;
}

// For an asset loaded without a wrapper, null can only mean missing. It becomes nullopt here, so
// Kept applies the caller's `missing` choice instead of storing the null as a found result.
template <class T>
std::optional<std::shared_ptr<T>> Asset(const std::string& path) {
    if (auto asset = engine::Resources::Load<T>(path)) return asset;
    return std::nullopt;
}

// A wrapper's sprite. A wrapper without one is a found asset (kept as none) unless `emptyIsMissing`.
std::optional<Common_Resources::SpritePtr> WrapperSprite(const std::string& path, bool emptyIsMissing) {
    auto wrapper = engine::Resources::Load<engine::PictureAsset>(path);
    // With `emptyIsMissing` false, a wrapper lacking a sprite gives an optional that holds null:
    // Kept stores it even under NotKept. With true it gives nullopt, and under NotKept the wrapper
    // is loaded again next time.
    if (!wrapper || (emptyIsMissing && !wrapper->sprite)) return std::nullopt;
    return wrapper->sprite;
}

// Unlike WrapperSprite this offers no choice: a wrapper without a texture is reported as missing.
std::optional<Common_Resources::TexturePtr> WrapperTexture(const std::string& path) {
    auto wrapper = engine::Resources::Load<engine::PictureAsset>(path);
    if (!wrapper || !wrapper->texture) return std::nullopt;
    return wrapper->texture;
}

// The mark after each part keeps different ids from running together: "1" and "23" give "1|23|"
// while "12" and "3" give "12|3|"; plainly joined, both would be "123".
std::string Key(std::initializer_list<std::string_view> parts) {
    std::string key;
    for (std::string_view part : parts) {
        key += part;
        key += '|';
    }
    return key;
}

std::string Lan(Language lan) { return std::string(LanguageFolder(lan)); }
// Read afresh at each call. Getters that put it in their key therefore follow a language change
// without clearing; entries of the former language stay in the map until ClearCaches.
std::string CurrentLan() { return Lan(Common_Valuable::choose_Lan); }
int PlayStateStory() { return Common_Valuable::ply_cur_GPState().current_story_no; }

// Each map serves one getter, because the keys name only ids, stories or languages and not the
// kind of asset: "1|5|" is a focus picture in one map and an ending picture in another. A new map
// must also be added to ClearCaches.
Cache<engine::Sprite> _Temp_BackGround_Sprite;
Cache<engine::Sprite> _Temp_FocusType_Sprite;
Cache<engine::Sprite> _Temp_CharacterSprite;
Cache<engine::Sprite> _Temp_CGSprite;
Cache<engine::Sprite> _Temp_LanguageSprite;
Cache<engine::Texture2D> _Temp_LanguageTexture;
Cache<engine::Sprite> _Temp_AchievementSprite;
Cache<engine::Sprite> _Temp_SceneObject_Sprite;
Cache<engine::Sprite> _Temp_Chaptersprite;
Cache<engine::Sprite> _Temp_SideStorySprite;
Cache<engine::Texture2D> _Temp_SideStoryTexture;
Cache<engine::Sprite> _Temp_EndingSprite;
Cache<engine::AudioClip> _Temp_Music;
Cache<engine::AudioClip> _Temp_Sound;
Cache<engine::AudioClip> _Temp_Voice;
Cache<engine::AudioClip> _Temp_Idol_Voice;
Cache<engine::VideoClip> _Temp_Video;
Cache<engine::TextAsset> _Temp_TextXML;
Cache<engine::TextAsset> _Temp_SideStoryTextXML;
Cache<engine::TextAsset> _ALL_SceneHandlerDocument;
Cache<engine::TextAsset> _ALL_SideStorySceneHandlerDocument;
Common_Resources::TextPtr _GeneralTriggerDocument;
Cache<engine::TextAsset> _Temp_ItemXML;
Cache<engine::TextAsset> _Temp_CommonWordXML;
Cache<engine::TextAsset> _Temp_TipsWordXML;
std::shared_ptr<const CharacterTable> _charactersNameAsset;

// Kept by the resource store: a later load of the same chapter does not parse it again.
std::shared_ptr<const engine::Template> ObjectTemplate(const std::string& path) {
    return engine::Resources::Load<engine::Template>(path);
}

// A missing document is remembered, so its path is tried once and then answered with none until
// ClearCaches.
Common_Resources::TextPtr KeptText(Cache<engine::TextAsset>& cache, const std::string& key,
                                   const std::string& path) {
    return Kept(cache, key, Missing::Kept, [&] { return Asset<engine::TextAsset>(path); });
}

// `folder` picks the path prefix from Audio_Type, and the key is the id alone, so `cache` must be
// the map belonging to that folder. For folder 1 and id 12 the path is the second prefix followed
// by 12 padded to four places, and the key is "12".
Common_Resources::AudioPtr KeptAudio(Cache<engine::AudioClip>& cache, int folder, int id) {
    const std::string path = std::string(Common_Resources::Audio_Type[folder]) + Padded(id, 4);
    // The return type is written out because the two returns have different types, which a lambda
    // cannot deduce.
    return Kept(cache, std::to_string(id), Missing::Kept, [&]() -> std::optional<Common_Resources::AudioPtr> {
        if (auto clip = Resource_Process_Manager::Find_Audio_in_Resource(Resource_Type::Audio, path))
            return clip;
        return std::nullopt;
    });
}

}  // namespace

Common_Resources::SpritePtr Common_Resources::Get_BackGround_Sprite(int sceneNum, int backgoundSpriteID) {
    // Side stories take their backgrounds from story 1, whatever story the play state holds. The
    // chosen number goes into both path and key, so the two modes share entries when the play
    // state is at story 1 too.
    const int story = Common_Valuable::ISsidestory ? 1 : PlayStateStory();
    const std::string path = Join({"Chat_BackGround", SS(story), Padded(backgoundSpriteID, 4)});
    auto sprite =
        Kept(_Temp_BackGround_Sprite, Key({std::to_string(story), std::to_string(backgoundSpriteID)}),
             Missing::NotKept, [&] { return WrapperSprite(path, false); });
    // Placed outside Kept so that the scene is recorded on cache hits as well. The scene number
    // plays no part in finding the sprite, and nothing is recorded when there is no sprite or no
    // callback is set.
    if (sprite && UpdateSceneBackgroundDictionary)
        UpdateSceneBackgroundDictionary(sceneNum, backgoundSpriteID);
    return sprite;
}

Common_Resources::SpritePtr Common_Resources::Get_FocusType_Sprite(int storyNum, int focusSpriteID) {
    const std::string path = Join({"Focus", SS(storyNum), Padded(focusSpriteID, 4)});
    return Kept(_Temp_FocusType_Sprite, Key({std::to_string(storyNum), std::to_string(focusSpriteID)}),
                Missing::NotKept, [&] {
                    // Logged only when the loader runs: once for a picture that is found, but at
                    // each call for a missing one, since that is not kept.
                    AltDebug::Debug::Log("PATH IS : " + path);
                    return WrapperSprite(path, false);
                });
}

Common_Resources::SpritePtr Common_Resources::Get_CharacterSprite(Character character,
                                                                  Character_Emotion emotion) {
    const int number = static_cast<int>(emotion);
    // Emotions count from 1 and the name list from 0, so emotion 3 uses Emotion[2]. Zero, negative
    // and too large numbers have no name of their own and go straight to Emotion[0].
    const bool named = number >= 1 && number <= static_cast<int>(Emotion.size());
    const std::string folder = Join({"CHARACTER", Padded(static_cast<int>(character), 4)});
    return Kept(_Temp_CharacterSprite,
                Key({std::to_string(static_cast<int>(character)), std::to_string(number)}), Missing::NotKept,
                [&]() -> std::optional<SpritePtr> {
                    // A found wrapper ends the search even when it holds no sprite; only a missing
                    // one leads on to the first emotion's picture.
                    if (named)
                        if (auto own = WrapperSprite(Join({folder, Emotion[number - 1]}), false)) return own;
                    return WrapperSprite(Join({folder, Emotion[0]}), false);
                });
}

// An event picture's wrapper without a sprite counts as missing and is loaded again at the next
// call, whereas backgrounds keep that none.
Common_Resources::SpritePtr Common_Resources::Get_CGSprite(Story choosestory, int id) {
    const std::string path = Join({"EventCG", SS(choosestory), Padded(id, 3)});
    return Kept(_Temp_CGSprite, Key({std::to_string(static_cast<int>(choosestory)), std::to_string(id)}),
                Missing::NotKept, [&] { return WrapperSprite(path, true); });
}

Common_Resources::SpritePtr Common_Resources::GetLanguageSprite(std::string_view key) {
    const std::string path = Join({"Sprite", CurrentLan(), key});
    return Kept(_Temp_LanguageSprite, Key({CurrentLan(), key}), Missing::NotKept,
                [&] { return WrapperSprite(path, true); });
}

// Uses the same path and key as GetLanguageSprite but reads the wrapper's texture, so the two need
// separate maps.
Common_Resources::TexturePtr Common_Resources::GetLanguageTexture(std::string_view key) {
    const std::string path = Join({"Sprite", CurrentLan(), key});
    return Kept(_Temp_LanguageTexture, Key({CurrentLan(), key}), Missing::NotKept,
                [&] { return WrapperTexture(path); });
}

// Categories 4 and 5 show the same picture but are kept as two entries, because the key holds the
// category and not the name. A category without a case returns none before any path is built or
// map touched.
Common_Resources::SpritePtr Common_Resources::Get_AchievementSprite(int cat) {
    std::string_view name;
    switch (cat) {
        case 2: name = "AchievementUnlock_SideStory"; break;
        case 4:
        case 5: name = "AchievementUnlock_Gallery"; break;
        case 11: name = "AchievementUnlock_NewClue"; break;
        default: return nullptr;
    }
    const std::string path = Join({"Sprite", CurrentLan(), name});
    return Kept(_Temp_AchievementSprite, Key({CurrentLan(), std::to_string(cat)}), Missing::NotKept,
                [&] { return WrapperSprite(path, true); });
}

Common_Resources::SpritePtr Common_Resources::GetDailyDrawCardSprite(int card_id) {
    // Not remembered here, so each call goes to the store. A missing wrapper and one without a
    // sprite both come out as null.
    return WrapperSprite(Join({"DrawCard", Padded(card_id, 3)}), false).value_or(nullptr);
}

Common_Resources::SpritePtr Common_Resources::GetMenuSkinButtonSprite(int skin_id) {
    return WrapperSprite(Join({"DisplaySkins", "Menu", Padded(skin_id, 3)}), false).value_or(nullptr);
}

Common_Resources::SpritePtr Common_Resources::GetAvatarSkinSprite(int skin_id) {
    return WrapperSprite(Join({"DisplaySkins", Padded(skin_id, 3)}), false).value_or(nullptr);
}

// The asset is itself a sprite, with no wrapper around it, and is not remembered in this file.
Common_Resources::SpritePtr Common_Resources::Get_Camera_Effect_Texture(int sprite_id) {
    return engine::Resources::Load<engine::Sprite>(Join({"Camera_Effect_Texture", Padded(sprite_id, 4)}));
}

Common_Resources::SpritePtr Common_Resources::Get_SceneObject_Sprite(int objectSpriteID) {
    // Follows the play state's story with no special case for side stories, unlike
    // Get_BackGround_Sprite.
    const int story = PlayStateStory();
    const std::string path = Join({"SceneObjectSprites", SS(story), Padded(objectSpriteID, 4)});
    return Kept(_Temp_SceneObject_Sprite, Key({std::to_string(story), std::to_string(objectSpriteID)}),
                Missing::Kept, [&] { return Asset<engine::Sprite>(path); });
}

Common_Resources::SpritePtr Common_Resources::Get_Chaptersprite(Story str, int chapter_id) {
    const std::string path = Join({"ChapterBackGround", SS(str), Padded(chapter_id, 2)});
    return Kept(_Temp_Chaptersprite, Key({std::to_string(static_cast<int>(str)), std::to_string(chapter_id)}),
                Missing::Kept, [&] { return Asset<engine::Sprite>(path); });
}

// A missing picture is asked for again at the next call, while chapter and ending pictures
// remember the miss.
Common_Resources::SpritePtr Common_Resources::Get_SideStorySprite(Story choosestory, int id) {
    const std::string path = Join({"SideStoryBackGround", SS(choosestory), Padded(id, 3)});
    return Kept(_Temp_SideStorySprite,
                Key({std::to_string(static_cast<int>(choosestory)), std::to_string(id)}), Missing::NotKept,
                [&] { return Asset<engine::Sprite>(path); });
}

// Same path as Get_SideStorySprite, loaded as a different asset type; each type keeps its own map,
// and holding one does not supply the other.
Common_Resources::TexturePtr Common_Resources::Get_SideStoryTexture(Story choosestory, int id) {
    const std::string path = Join({"SideStoryBackGround", SS(choosestory), Padded(id, 3)});
    return Kept(_Temp_SideStoryTexture,
                Key({std::to_string(static_cast<int>(choosestory)), std::to_string(id)}), Missing::NotKept,
                [&] { return Asset<engine::Texture2D>(path); });
}

Common_Resources::SpritePtr Common_Resources::Get_EndingSprite(Story str, Ending end_id) {
    const int ending = static_cast<int>(end_id);
    const std::string path = Join({"Ending", SS(str), Padded(ending, 4)});
    return Kept(_Temp_EndingSprite, Key({std::to_string(static_cast<int>(str)), std::to_string(ending)}),
                Missing::Kept, [&] { return Asset<engine::Sprite>(path); });
}

Common_Resources::AudioPtr Common_Resources::Get_Music(Music_Name mus_name) {
    return KeptAudio(_Temp_Music, 0, static_cast<int>(mus_name));
}
Common_Resources::AudioPtr Common_Resources::Get_Sound(Sound_Type sound_name) {
    return KeptAudio(_Temp_Sound, 1, static_cast<int>(sound_name));
}
Common_Resources::AudioPtr Common_Resources::Get_Voice(Vocal_Type voice_name) {
    return KeptAudio(_Temp_Voice, 2, static_cast<int>(voice_name));
}
Common_Resources::AudioPtr Common_Resources::Get_Idol_Voice(int idol_voiceID) {
    return KeptAudio(_Temp_Idol_Voice, 3, idol_voiceID);
}

// Videos belong to no story or language, so the number alone is the key, and a missing one is
// remembered.
Common_Resources::VideoPtr Common_Resources::Get_Video(int video_id) {
    const std::string path = Join({"Video", Padded(video_id, 4)});
    return Kept(_Temp_Video, std::to_string(video_id), Missing::Kept,
                [&] { return Asset<engine::VideoClip>(path); });
}

std::shared_ptr<const engine::Template> Common_Resources::GetChapter(Story story, int chapter_id) {
    return ObjectTemplate(Join({"Prefab", "Chapter", SS(story), "Chapter" + Padded(chapter_id, 2)}));
}

std::shared_ptr<const engine::Template> Common_Resources::GetSideStoryObject(Story story, int sidestoryid) {
    return ObjectTemplate(Join({"Prefab", "SideStory", SS(story), "SSChapter" + Padded(sidestoryid, 2)}));
}

// Language, story and chapter all appear in the key because each changes the path; leaving one out
// would return another text's document.
Common_Resources::TextPtr Common_Resources::GetText_XML(Language lang, Story story, int chapter_id) {
    return KeptText(_Temp_TextXML, Key({Lan(lang), SS(story), std::to_string(chapter_id)}),
                    Join({"TextAsset", Lan(lang), SS(story), "Chapter" + Padded(chapter_id, 2)}));
}

Common_Resources::TextPtr Common_Resources::GetSideStoryText_XML(Language lang, Story story,
                                                                 int sidestoryid) {
    return KeptText(
        _Temp_SideStoryTextXML, Key({Lan(lang), SS(story), std::to_string(sidestoryid)}),
        Join({"TextAsset", Lan(lang), "SideStory", SS(story), "SSChapter" + Padded(sidestoryid, 2)}));
}

// Scene handler documents are the same for every language, so neither path nor key names one and a
// language change keeps the entries valid.
Common_Resources::TextPtr Common_Resources::GetSceneHandlerXMLDoc(Story story, int chapter_id) {
    return KeptText(_ALL_SceneHandlerDocument, Key({SS(story), std::to_string(chapter_id)}),
                    Join({"TextAsset", "SceneHandler", SS(story), "Chapter" + Padded(chapter_id, 2)}));
}

Common_Resources::TextPtr Common_Resources::GetSideStorySceneHandlerXMLDoc(Story story, int sidestoryid) {
    return KeptText(
        _ALL_SideStorySceneHandlerDocument, Key({SS(story), std::to_string(sidestoryid)}),
        Join({"TextAsset", "SceneHandler", "SideStory", SS(story), "SSChapter" + Padded(sidestoryid, 2)}));
}

Common_Resources::TextPtr Common_Resources::GetGeneralTriggerXMLDoc() {
    // A lone pointer cannot tell "missing" from "not yet loaded", so a missing document is asked
    // for again at each call until it is found.
    if (!_GeneralTriggerDocument)
        _GeneralTriggerDocument =
            engine::Resources::Load<engine::TextAsset>("TextAsset/SceneHandler/GeneralTrigger/GTXML");
    return _GeneralTriggerDocument;
}

namespace {
// The profile language's character file, and whether it was read without fault.
std::pair<std::shared_ptr<const CharacterTable>, bool> ReadCharacterFile() {
    // The folder comes from the profile's language setting, not from choose_Lan, which the other
    // data files here use.
    const std::string path =
        Join({"TextAsset", Lan(Common_Valuable::ply_op_set().ply_set_Language), "Data", "CharacterData"});
    // Starts true and is handed to the parser by address; the result tells CharactersNameAsset
    // whether the table may be remembered.
    bool ok = true;
    auto table = std::make_shared<const CharacterTable>(Customer_XML_Process::Parse_Xml_ToCharacterDictionary(
        engine::Resources::Load<engine::TextAsset>(path), &ok));
    return {std::move(table), ok};
}
}  // namespace

// Reads and parses the file at each call and drops the fault flag. CharactersNameAsset is the
// getter that remembers the table.
std::shared_ptr<const CharacterTable> Common_Resources::GetCharacterNameXMLDoc() {
    return ReadCharacterFile().first;
}

Common_Resources::TextPtr Common_Resources::GetItemXMLDoc() {
    // The fixed story part of the key has no counterpart in the path; only the language tells
    // entries apart.
    return KeptText(_Temp_ItemXML, Key({CurrentLan(), "story01"}),
                    Join({"TextAsset", CurrentLan(), "Data", "ItemData"}));
}

Common_Resources::TextPtr Common_Resources::GetCommonWordXMLDoc() {
    return KeptText(_Temp_CommonWordXML, CurrentLan(),
                    Join({"TextAsset", CurrentLan(), "Data", "Commonword"}));
}

Common_Resources::TextPtr Common_Resources::GetTipsWordXMLDoc() {
    return KeptText(_Temp_TipsWordXML, Key({CurrentLan(), "story01"}),
                    Join({"TextAsset", CurrentLan(), "Data", "Tips"}));
}

Common_Resources::TextPtr Common_Resources::Language_Localization_XML() {
    return engine::Resources::Load<engine::TextAsset>("language_res");
}

// The story is fixed to the first one and the language is the current choice, so callers select by
// chapter alone.
const ChatChapterTable& Common_Resources::Get_ChatData(int chapter) {
    return Customer_XML_Process::Get_Chapter_ChatData(Common_Valuable::choose_Lan, Story::StoryOne, chapter);
}

const ChatChapterTable& Common_Resources::Get_SideStoryChatData(int sidestoryid) {
    return Customer_XML_Process::Get_SideStory_ChatData(Common_Valuable::choose_Lan, Story::StoryOne,
                                                        sidestoryid);
}

const SceneHandlerStoryTable& Common_Resources::GetSceneHandleContent(int chapter_id) {
    return Customer_XML_Process::Parse_Xml_ToSceneHandlerDictionary(chapter_id);
}

const SceneHandlerStoryTable& Common_Resources::GetSideStorySceneHandleContent(int sidestory_id) {
    return Customer_XML_Process::Parse_Xml_ToSideStorySceneHandlerDictionary(sidestory_id);
}

const SceneHandlerTable& Common_Resources::GetGeneralSceneHandleContent() {
    return Customer_XML_Process::Parse_Xml_ToGenerialSceneHandlerDictionary();
}

// Looks down through language, then story, then item id, and returns null at the first level that
// has no entry. The pointer leads into the parsed table and owns nothing, so it must not be kept
// beyond that table's life.
const Item* Common_Resources::Get_Item(int item_id) {
    AltDebug::Debug::Log("CR_GetItem:" + std::to_string(item_id));
    const auto& languages = Customer_XML_Process::Parse_Xml_To_ItemDictionary();
    const auto language = languages.find(Common_Valuable::choose_Lan);
    if (language == languages.end()) return nullptr;
    const auto story = language->second.find(Story::StoryOne);
    if (story == language->second.end()) return nullptr;
    const auto item = story->second.find(item_id);
    return item == story->second.end() ? nullptr : &item->second;
}

// The remembered table is returned without comparing languages. After a change of the profile
// language it has to be replaced through the setter or dropped by ClearCaches before the new names
// appear.
std::shared_ptr<const CharacterTable> Common_Resources::CharactersNameAsset() {
    if (_charactersNameAsset) return _charactersNameAsset;
    auto [table, ok] = ReadCharacterFile();
    // A table read with a fault still goes to this caller, but is not remembered, so the next call
    // reads the file again.
    if (ok) _charactersNameAsset = table;
    return table;
}

// Replaces the remembered table without reading anything. Passing null forgets it, and the getter
// then reads the file at its next call.
void Common_Resources::CharactersNameAsset(std::shared_ptr<const CharacterTable> table) {
    _charactersNameAsset = std::move(table);
}

void Common_Resources::ClearCaches() {
    // A braced list of pointers needs one element type, so the maps are cleared in groups by asset
    // type. Only the references held here are dropped: an asset a caller still shares stays alive.
    for (auto* cache :
         {&_Temp_BackGround_Sprite, &_Temp_FocusType_Sprite, &_Temp_CharacterSprite, &_Temp_CGSprite,
          &_Temp_LanguageSprite, &_Temp_AchievementSprite, &_Temp_SceneObject_Sprite, &_Temp_Chaptersprite,
          &_Temp_SideStorySprite, &_Temp_EndingSprite})
        cache->clear();
    _Temp_LanguageTexture.clear();
    _Temp_SideStoryTexture.clear();
    for (auto* cache : {&_Temp_Music, &_Temp_Sound, &_Temp_Voice, &_Temp_Idol_Voice}) cache->clear();
    _Temp_Video.clear();
    for (auto* cache :
         {&_Temp_TextXML, &_Temp_SideStoryTextXML, &_ALL_SceneHandlerDocument,
          &_ALL_SideStorySceneHandlerDocument, &_Temp_ItemXML, &_Temp_CommonWordXML, &_Temp_TipsWordXML})
        cache->clear();
    _GeneralTriggerDocument.reset();
    _charactersNameAsset.reset();
    // Clears the parsed tables in the same call as the documents, so callers need not reset the
    // two separately.
    Customer_XML_Process::ClearTables();
}
