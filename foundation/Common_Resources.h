#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "foundation/CharacterData.h"
#include "foundation/ChatData.h"
#include "foundation/GameEnums.h"
#include "foundation/Item.h"
#include "foundation/SceneHandlerData.h"
#include "foundation/data_AssetNumbers.h"

namespace engine {
class Sprite;
class Texture2D;
struct AudioClip;
struct VideoClip;
struct TextAsset;
class Template;
}  // namespace engine

// The one place that builds asset paths and keeps loaded assets for the whole run (main thread only).
// A getter returns none when the resource store has no such asset; whether that none is kept, and
// under which keys a found asset is kept, is fixed per getter below.
struct Common_Resources {
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using AudioPtr = std::shared_ptr<engine::AudioClip>;
    using VideoPtr = std::shared_ptr<engine::VideoClip>;
    using TextPtr = std::shared_ptr<engine::TextAsset>;

    static constexpr char Char_Array = '/';
    static constexpr std::string_view chaptersprite_path = "ChapterBackGround/";
    static constexpr std::array<std::string_view, 4> Audio_Type{"Music/", "Sound/", "Vocal/", "Idol/"};
    // Portrait folders by emotion number minus 1.
    static constexpr std::array<std::string_view, 25> Emotion{
        "normal", "smile",  "talk",     "surprise", "sad",      "laugh", "serious",    "shock", "angry",
        "hide",   "hate",   "love",     "shy",      "touch",    "scare", "speechless", "cool",  "prison",
        "phone",  "fav_up", "fav_down", "Naughty",  "Question", "Sweat", "hit"};

    // Told the scene and background number whenever Get_BackGround_Sprite returns a picture, so the
    // gameplay host can save the changed background.
    static inline std::function<void(int sceneNum, int backgoundSpriteID)> UpdateSceneBackgroundDictionary;

    // Pictures. Kept per story and id (none of a missing asset is not kept; a wrapper without a
    // sprite is kept as none).
    static SpritePtr Get_BackGround_Sprite(int sceneNum, int backgoundSpriteID);
    static SpritePtr Get_FocusType_Sprite(int storyNum, int focusSpriteID);
    // Falls back to the "normal" portrait; an emotion without a folder name asks for "normal" at once.
    static SpritePtr Get_CharacterSprite(Character character, Character_Emotion emotion);
    static SpritePtr Get_CGSprite(Story choosestory, int id);
    static SpritePtr GetLanguageSprite(std::string_view key);
    static TexturePtr GetLanguageTexture(std::string_view key);
    // Categories 2, 4, 5 and 11 have a picture.
    static SpritePtr Get_AchievementSprite(int cat);
    static SpritePtr GetDailyDrawCardSprite(int card_id);
    static SpritePtr GetMenuSkinButtonSprite(int skin_id);
    static SpritePtr GetAvatarSkinSprite(int skin_id);
    static SpritePtr Get_Camera_Effect_Texture(int sprite_id);
    static SpritePtr Get_SceneObject_Sprite(int objectSpriteID);
    static SpritePtr Get_Chaptersprite(Story str, int chapter_id);
    static SpritePtr Get_SideStorySprite(Story choosestory, int id);
    static TexturePtr Get_SideStoryTexture(Story choosestory, int id);
    static SpritePtr Get_EndingSprite(Story str, Ending end_id);

    // Audio and video, kept per id (a missing one is kept as none).
    static AudioPtr Get_Music(Music_Name mus_name);
    static AudioPtr Get_Sound(Sound_Type sound_name);
    static AudioPtr Get_Voice(Vocal_Type voice_name);
    static AudioPtr Get_Idol_Voice(int idol_voiceID);
    static VideoPtr Get_Video(int video_id);

    // Object templates of chapters and side stories; not kept. None also for a scene file.
    static std::shared_ptr<const engine::Template> GetChapter(Story story, int chapter_id);
    static std::shared_ptr<const engine::Template> GetSideStoryObject(Story story, int sidestoryid);

    // Data files. Missing ones are kept as none, except the general trigger file.
    static TextPtr GetText_XML(Language lang, Story story, int chapter_id);
    static TextPtr GetSideStoryText_XML(Language lang, Story story, int sidestoryid);
    static TextPtr GetSceneHandlerXMLDoc(Story story, int chapter_id);
    static TextPtr GetSideStorySceneHandlerXMLDoc(Story story, int sidestoryid);
    static TextPtr GetGeneralTriggerXMLDoc();
    // The character file of the profile's language, parsed; not kept. Empty when missing or malformed.
    static std::shared_ptr<const CharacterTable> GetCharacterNameXMLDoc();
    static TextPtr GetItemXMLDoc();
    static TextPtr GetCommonWordXMLDoc();
    static TextPtr GetTipsWordXMLDoc();
    static TextPtr Language_Localization_XML();

    // Wrappers of the data-file loader, in the current language and story 1.
    static const ChatChapterTable& Get_ChatData(int chapter);
    static const ChatChapterTable& Get_SideStoryChatData(int sidestoryid);
    static const SceneHandlerStoryTable& GetSceneHandleContent(int chapter_id);
    static const SceneHandlerStoryTable& GetSideStorySceneHandleContent(int sidestory_id);
    static const SceneHandlerTable& GetGeneralSceneHandleContent();
    // The master item; none when the table lacks it. Callers copy it before changing it.
    static const Item* Get_Item(int item_id);

    // The kept character table, loaded on first read; writing none makes the next read load the
    // profile language's file again.
    static std::shared_ptr<const CharacterTable> CharactersNameAsset();
    static void CharactersNameAsset(std::shared_ptr<const CharacterTable> table);

    static void Init_AllResources() {}
    // Drops every kept asset and table, so the next read loads from the resource root again.
    static void ClearCaches();
};
