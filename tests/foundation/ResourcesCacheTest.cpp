/*
 * Exercises lookups that turn numbers and names into paths in a resource folder, and checks what
 * is remembered after a hit or a miss. The fixture helpers png, wav and put create files there.
 * Many tests then call a getter, change the files and call it again: the same answer means a kept
 * result, a new one means a fresh lookup, so the order of file changes and calls is the test
 * itself. The language, the saved story number and the side-story flag are shared state that
 * steers the paths, so tests set them before the calls that depend on them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Template.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/render/Sprite.h"
#include "engine/resources/TextAsset.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/data_AssetPaths.h"
#include "foundation/data_Resource_Process_Manager.h"
#include "tests/foundation/DataTestFolder.h"

namespace {

using ResourceCache = DataFilesTest;

TEST(ResourcePaths, NumbersArePaddedAndStoriesNamed) {
    // The width is a minimum and leaves the sign out: 12345 at width 4 keeps its five digits, and
    // -5 at width 3 becomes "-005", four characters long.
    EXPECT_EQ(asset_paths::Padded(7, 4), "0007");
    EXPECT_EQ(asset_paths::Padded(12345, 4), "12345");
    EXPECT_EQ(asset_paths::Padded(-5, 3), "-005");
    EXPECT_EQ(asset_paths::StorySegment(1), "story01");
    EXPECT_EQ(asset_paths::Join({"Chat_BackGround", "story01", "0012"}), "Chat_BackGround/story01/0012");
}

TEST_F(ResourceCache, GettersFindTheirAssetsAtTheirPaths) {
    // Set before any getter runs because some calls name no language or story:
    // GetLanguageSprite("Logo") has to arrive at Sprite/en/Logo, and Get_SceneObject_Sprite(4) at
    // the story01 folder.
    Common_Valuable::choose_Lan = Language::en;
    Common_Valuable::ply_cur_GPState().current_story_no = 1;
    // The padding differs by kind of picture: 0002 for a camera effect, 003 for an event picture,
    // 01 for a chapter background. A file written with another width would not be found.
    png("Focus/story01/1001");
    png("CHARACTER/0002/normal");
    png("EventCG/story01/003");
    png("Sprite/en/Logo");
    png("DrawCard/007");
    png("DisplaySkins/Menu/101");
    png("DisplaySkins/101");
    png("Camera_Effect_Texture/0002");
    png("SceneObjectSprites/story01/0004");
    png("ChapterBackGround/story01/01");
    png("SideStoryBackGround/story01/001");
    png("Ending/story01/0003");
    wav("Audio/Idol/0001");
    wav("Audio/Vocal/0005");
    // The length written here is the value read back from the loaded clip below, so the check
    // covers the content as well as the path.
    put("Video/0001.video.json", R"({"length": 2.5, "width": 16, "height": 9})");
    put("Prefab/Chapter/story01/Chapter01.json", R"({"name": "Chapter01", "components": []})");
    put("Prefab/SideStory/story01/SSChapter01.json", R"({"objects": []})");
    put("language_res.xml", "<x/>");

    EXPECT_NE(Common_Resources::Get_FocusType_Sprite(1, 1001), nullptr);
    EXPECT_NE(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion::Normal), nullptr);
    EXPECT_NE(Common_Resources::Get_CGSprite(Story::StoryOne, 3), nullptr);
    EXPECT_NE(Common_Resources::GetLanguageSprite("Logo"), nullptr);
    EXPECT_NE(Common_Resources::GetLanguageTexture("Logo"), nullptr);
    EXPECT_NE(Common_Resources::GetDailyDrawCardSprite(7), nullptr);
    EXPECT_NE(Common_Resources::GetMenuSkinButtonSprite(101), nullptr);
    EXPECT_NE(Common_Resources::GetAvatarSkinSprite(101), nullptr);
    EXPECT_NE(Common_Resources::Get_Camera_Effect_Texture(2), nullptr);
    EXPECT_NE(Common_Resources::Get_SceneObject_Sprite(4), nullptr);
    EXPECT_NE(Common_Resources::Get_Chaptersprite(Story::StoryOne, 1), nullptr);
    EXPECT_NE(Common_Resources::Get_SideStorySprite(Story::StoryOne, 1), nullptr);
    EXPECT_NE(Common_Resources::Get_SideStoryTexture(Story::StoryOne, 1), nullptr);
    EXPECT_NE(Common_Resources::Get_EndingSprite(Story::StoryOne, Ending{3}), nullptr);
    EXPECT_NE(Common_Resources::Get_Idol_Voice(1), nullptr);
    EXPECT_NE(Common_Resources::Get_Voice(Vocal_Type{5}), nullptr);
    // An ASSERT, since the next line dereferences the clip.
    ASSERT_NE(Common_Resources::Get_Video(1), nullptr);
    EXPECT_DOUBLE_EQ(Common_Resources::Get_Video(1)->length, 2.5);
    EXPECT_NE(Common_Resources::GetChapter(Story::StoryOne, 1), nullptr);
    EXPECT_EQ(Common_Resources::GetSideStoryObject(Story::StoryOne, 1), nullptr)
        << "a scene file is not an object template";
    EXPECT_NE(Common_Resources::Language_Localization_XML(), nullptr);
}

TEST_F(ResourceCache, APortraitFallsBackToNormalAndIsKeptUnderTheAskedEmotion) {
    png("CHARACTER/0002/normal");
    png("CHARACTER/0002/smile");
    // Loaded first so that the later answers can be compared with this very pointer; comparing
    // with null could not tell the normal portrait from another one.
    const auto normal = Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion::Normal);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion{5}), normal);
    // This picture comes too late. Emotion 5 was already answered with the normal portrait, and
    // that answer is stored under 5, so the new file is not looked at.
    png("CHARACTER/0002/sad");
    EXPECT_EQ(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion{5}), normal) << "kept";
    EXPECT_NE(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion{2}), normal);
    // Numbers without a folder name ask for the normal portrait at once.
    EXPECT_EQ(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion{0}), normal);
    EXPECT_EQ(Common_Resources::Get_CharacterSprite(Character{2}, Character_Emotion{99}), normal);
    EXPECT_EQ(Common_Resources::Get_CharacterSprite(Character{7}, Character_Emotion::Normal), nullptr);
    png("CHARACTER/0007/normal");
    EXPECT_NE(Common_Resources::Get_CharacterSprite(Character{7}, Character_Emotion::Normal), nullptr)
        << "a missing portrait is looked for again";
}

TEST_F(ResourceCache, AMissingBackgroundIsLookedForAgainWhileMissingMusicIsNot) {
    Common_Valuable::ply_cur_GPState().current_story_no = 1;
    std::vector<std::pair<int, int>> told;
    // Records each report so that the order and number of calls can be compared at the end. The
    // first request for (2, 12) finds nothing and must leave no entry.
    Common_Resources::UpdateSceneBackgroundDictionary = [&](int scene, int id) {
        told.emplace_back(scene, id);
    };
    EXPECT_EQ(Common_Resources::Get_BackGround_Sprite(2, 12), nullptr);
    EXPECT_EQ(Common_Resources::Get_Music(Music_Name{3}), nullptr);
    png("Chat_BackGround/story01/0012");
    wav("Audio/Music/0003");
    EXPECT_NE(Common_Resources::Get_BackGround_Sprite(2, 12), nullptr);
    // Same picture, other scene: the listener is called again, which gives the second entry {3,
    // 12}.
    EXPECT_NE(Common_Resources::Get_BackGround_Sprite(3, 12), nullptr);
    // The clip's file exists by now, but the earlier miss was stored, so music added after a first
    // request stays null.
    EXPECT_EQ(Common_Resources::Get_Music(Music_Name{3}), nullptr);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 12}, {3, 12}}))
        << "told only when a picture is returned";
}

TEST_F(ResourceCache, SideStoryBackgroundsComeFromStoryOneWhateverTheSavedStory) {
    // Only story01 has a picture, so with story 7 saved the first request misses. The side-story
    // flag then makes the same call use story01 without touching the saved number.
    Common_Valuable::ply_cur_GPState().current_story_no = 7;
    png("Chat_BackGround/story01/0012");
    EXPECT_EQ(Common_Resources::Get_BackGround_Sprite(1, 12), nullptr);
    Common_Valuable::ISsidestory = true;
    EXPECT_NE(Common_Resources::Get_BackGround_Sprite(1, 12), nullptr);
}

TEST_F(ResourceCache, AWrapperWithoutASpriteIsKeptAsNoneForBackgroundsButNotForLanguagePictures) {
    Common_Valuable::ply_cur_GPState().current_story_no = 1;
    Common_Valuable::choose_Lan = Language::zh_tw;
    // These files are found and read but hold no sprite, which is a different case from a missing
    // file.
    put("Chat_BackGround/story01/0001.picture.json", R"({"sprite": null, "texture": null})");
    put("Sprite/zh_tw/Banner.picture.json", R"({"sprite": null, "texture": null})");
    EXPECT_EQ(Common_Resources::Get_BackGround_Sprite(1, 1), nullptr);
    EXPECT_EQ(Common_Resources::GetLanguageSprite("Banner"), nullptr);
    // Unloading and swapping each wrapper for a real picture of the same name means a new lookup
    // would succeed. A null after this can only be a stored one.
    engine::Resources::UnloadAll();
    std::filesystem::remove(resources_ / "Chat_BackGround/story01/0001.picture.json");
    std::filesystem::remove(resources_ / "Sprite/zh_tw/Banner.picture.json");
    png("Chat_BackGround/story01/0001");
    png("Sprite/zh_tw/Banner");
    EXPECT_EQ(Common_Resources::Get_BackGround_Sprite(1, 1), nullptr) << "kept none";
    EXPECT_NE(Common_Resources::GetLanguageSprite("Banner"), nullptr) << "looked for again";
}

TEST_F(ResourceCache, LanguagePicturesKeepOneBranchPerLanguage) {
    png("Sprite/zh_tw/Title");
    png("Sprite/zh_cn/Title");
    Common_Valuable::choose_Lan = Language::zh_tw;
    const auto tw = Common_Resources::GetLanguageSprite("Title");
    Common_Valuable::choose_Lan = Language::zh_cn;
    const auto cn = Common_Resources::GetLanguageSprite("Title");
    ASSERT_NE(tw, nullptr);
    ASSERT_NE(cn, nullptr);
    EXPECT_NE(tw, cn);
    // With the file gone and the engine's resources unloaded, the old pointer can only come from
    // the kept zh_tw branch. It also shows that the zh_cn request in between did not replace it.
    std::filesystem::remove(resources_ / "Sprite/zh_tw/Title.png");
    engine::Resources::UnloadAll();
    Common_Valuable::choose_Lan = Language::zh_tw;
    EXPECT_EQ(Common_Resources::GetLanguageSprite("Title"), tw);
}

TEST_F(ResourceCache, AchievementPicturesByCategory) {
    Common_Valuable::choose_Lan = Language::en;
    png("Sprite/en/AchievementUnlock_SideStory");
    png("Sprite/en/AchievementUnlock_Gallery");
    png("Sprite/en/AchievementUnlock_NewClue");
    EXPECT_NE(Common_Resources::Get_AchievementSprite(2), nullptr);
    // Category 3 gives null although all three pictures exist, while 4 and 5 share one picture.
    EXPECT_EQ(Common_Resources::Get_AchievementSprite(3), nullptr);
    EXPECT_NE(Common_Resources::Get_AchievementSprite(4), nullptr);
    EXPECT_EQ(Common_Resources::Get_AchievementSprite(4), Common_Resources::Get_AchievementSprite(5));
    EXPECT_NE(Common_Resources::Get_AchievementSprite(11), nullptr);
}

TEST_F(ResourceCache, MusicSoundAndVoiceWithOneNumberAreDifferentClips) {
    wav("Audio/Music/0001");
    wav("Audio/Sound/0001");
    // Music and sound both use number 1. Clips kept by number alone would hand the music back for
    // the sound, and give the voice request below a clip although no voice file exists.
    const auto music = Common_Resources::Get_Music(Music_Name{1});
    const auto sound = Common_Resources::Get_Sound(Sound_Type{1});
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(music, sound);
    EXPECT_EQ(music->resourcePath, "Audio/Music/0001");
    EXPECT_EQ(Common_Resources::Get_Voice(Vocal_Type{1}), nullptr);
    // The general finder takes a path relative to the type's folder and returns the same object as
    // Get_Sound, not a second copy.
    EXPECT_EQ(Resource_Process_Manager::Find_Audio_in_Resource(Resource_Type::Audio, "Sound/0001"), sound);
}

TEST_F(ResourceCache, TheFocusPathIsLoggedOnLoadsOnly) {
    // The switch is static, so it is turned off again at the end of the test.
    AltDebug::Debug::Enable = true;
    png("Focus/story01/1001");
    Common_Resources::Get_FocusType_Sprite(1, 1001);
    // The second request is answered from the kept sprite, so the path is logged once, not twice.
    Common_Resources::Get_FocusType_Sprite(1, 1001);
    EXPECT_EQ(engine::Log::count("PATH IS : Focus/story01/1001"), 1u);
    AltDebug::Debug::Enable = false;
}

TEST_F(ResourceCache, DataFilesAreKeptIncludingMisses) {
    // This miss is stored: the file written next is the one asked for, yet the repeated call still
    // returns null.
    EXPECT_EQ(Common_Resources::GetText_XML(Language::en, Story::StoryOne, 5), nullptr);
    put("TextAsset/en/story01/Chapter05.xml", "<Chapter/>");
    EXPECT_EQ(Common_Resources::GetText_XML(Language::en, Story::StoryOne, 5), nullptr);
    put("TextAsset/zh_tw/SideStory/story01/SSChapter02.xml", "<Chapter/>");
    put("TextAsset/SceneHandler/story01/Chapter05.xml", "<Chapter/>");
    put("TextAsset/SceneHandler/SideStory/story01/SSChapter02.xml", "<Chapter/>");
    // Side stories use a SideStory folder and the SSChapter prefix. The scene handler files below
    // have no language in their path, so those getters take none.
    EXPECT_NE(Common_Resources::GetSideStoryText_XML(Language::zh_tw, Story::StoryOne, 2), nullptr);
    EXPECT_NE(Common_Resources::GetSceneHandlerXMLDoc(Story::StoryOne, 5), nullptr);
    EXPECT_NE(Common_Resources::GetSideStorySceneHandlerXMLDoc(Story::StoryOne, 2), nullptr);
}

TEST(ResourceFolders, FiveKindsHaveAFolder) {
    EXPECT_EQ(Resource_Process_Manager::Resource_type_path2(Resource_Type::Character), "CHARACTER/");
    EXPECT_EQ(Resource_Process_Manager::Resource_type_path2(Resource_Type::Text), "Text/");
    // A type without a folder gives an empty string, not an error.
    EXPECT_EQ(Resource_Process_Manager::Resource_type_path2(Resource_Type{9}), "");
}

TEST_F(ResourceCache, SpriteListsAreNumberedInNameOrder) {
    // Written in reverse order, so that a list in order of creation would fail the check on entry
    // 0.
    png("ITEM/box/b");
    png("ITEM/box/a");
    const auto list = Resource_Process_Manager::Find_Sprite_in_Resource_List(Resource_Type::Item, "box");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0)->resourcePath, "ITEM/box/a");
    EXPECT_NE(Resource_Process_Manager::Find_Sprite_in_Resource(Resource_Type::Item, "box/b"), nullptr);
}

}  // namespace
