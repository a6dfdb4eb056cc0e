/*
 * Checks how `Resources` turns a path without an extension into an asset. Each test builds its own
 * root through `ResourceFolder`, writes tiny files there, and loads them by kind, so one path can
 * mean a picture, a sound or a text. The tests cover what is read from headers and JSON files, the
 * store that serves repeated loads, and the cases that must give null: missing files, unreadable
 * files and paths that leave the root. Those that look at the log clear it first, because it is
 * shared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/render/Sprite.h"
#include "engine/resources/PictureAsset.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateAsset.h"
#include "engine/resources/TextAsset.h"
#include "tests/engine/ResourcesTestFiles.h"

namespace {

using namespace engine;
using engine_test::ResourceFolder;

TEST(Resources, MissingAssetLoadsAsNoneOfEveryKind) {
    ResourceFolder folder;
    EXPECT_EQ(Resources::Load<TextAsset>("TextAsset/none"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("Sprite/none"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("Sprite/none"), nullptr);
    EXPECT_EQ(Resources::Load<PictureAsset>("Sprite/none"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/none"), nullptr);
    EXPECT_EQ(Resources::Load<VideoClip>("Video/none"), nullptr);
}

TEST(Resources, ReadsSizesAndLengthsFromHeaders) {
    ResourceFolder folder;
    folder.png("CHARACTER/0002/normal", 320, 480);
    folder.wav("Audio/Sound/0056", 22050, 2, 22050 * 3 / 2);  // 1.5 s of 16-bit stereo
    folder.write("Video/0007.video.json", R"({"length": 12.5, "width": 1920, "height": 1080})");
    folder.write("TextAsset/zh_tw/story01/Chapter05.xml", "<chat/>");

    auto sprite = Resources::Load<Sprite>("CHARACTER/0002/normal");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture()->width(), 320);
    EXPECT_EQ(sprite->texture()->height(), 480);
    EXPECT_EQ(sprite->name, "normal");
    // The sprite and the plain texture load of the same path must give the same object, not two
    // copies of the picture.
    EXPECT_EQ(sprite->texture(), Resources::Load<Texture2D>("CHARACTER/0002/normal")) << "one texture shared";

    auto clip = Resources::Load<AudioClip>("Audio/Sound/0056");
    ASSERT_NE(clip, nullptr);
    // 33075 frames of 4 bytes make 132300 bytes of data. At 22050 × 4 = 88200 bytes a second that
    // is 1.5 s.
    EXPECT_FLOAT_EQ(clip->length, 1.5f);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);

    auto video = Resources::Load<VideoClip>("Video/0007");
    ASSERT_NE(video, nullptr);
    EXPECT_DOUBLE_EQ(video->length, 12.5);
    // The JSON gives no number of audio tracks, so this is the default.
    EXPECT_EQ(video->audioTrackCount, 1);

    auto text = Resources::Load<TextAsset>("TextAsset/zh_tw/story01/Chapter05");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "<chat/>");
}

TEST(Resources, PictureAssetFromPngOrSidecar) {
    ResourceFolder folder;
    folder.png("Chat_BackGround/story01/0001", 16, 8);
    folder.png("raw/night", 4, 4);
    // There is no PNG at this path. The JSON file stands in for it and names its texture by
    // resource path.
    folder.write("Chat_BackGround/story01/0002.picture.json", R"({"sprite": null, "texture": "raw/night"})");

    auto whole = Resources::Load<PictureAsset>("Chat_BackGround/story01/0001");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->sprite, nullptr);
    // With a plain PNG the sprite is built on the very texture that the asset holds.
    EXPECT_EQ(whole->sprite->texture(), whole->texture);

    auto textureOnly = Resources::Load<PictureAsset>("Chat_BackGround/story01/0002");
    ASSERT_NE(textureOnly, nullptr);
    EXPECT_EQ(textureOnly->sprite, nullptr);
    ASSERT_NE(textureOnly->texture, nullptr);
    EXPECT_EQ(textureOnly->texture->width(), 4);
}

TEST(Resources, RepeatedLoadIsServedFromTheStore) {
    ResourceFolder folder;
    folder.wav("Audio/Music/0029", 8000, 1, 8000);
    auto first = Resources::Load<AudioClip>("Audio/Music/0029");
    // The count is taken after the first load, so any further read from disk would raise it.
    const auto loads = Resources::diskLoads();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Resources::Load<AudioClip>("Audio/Music/0029"), first);
    EXPECT_EQ(Resources::diskLoads(), loads);
}

TEST(Resources, MissThenAddedFileIsFound) {
    ResourceFolder folder;
    // A miss must not be remembered, or the file written next would stay hidden.
    EXPECT_EQ(Resources::Load<TextAsset>("late"), nullptr);
    folder.write("late.txt", "here now");
    ASSERT_NE(Resources::Load<TextAsset>("late"), nullptr);
}

TEST(Resources, CorruptHeadersLoadAsNoneWithAWarning) {
    ResourceFolder folder;
    folder.write("bad.png", "not a png at all, just text padding");
    folder.write("bad.wav", "RIFF\x04\0\0\0WAVE");
    // The JSON itself is valid, but it has no length, and a clip without one is refused.
    folder.write("bad.video.json", R"({"width": 3})");
    Log::clear();
    EXPECT_EQ(Resources::Load<Texture2D>("bad"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("bad"), nullptr);
    EXPECT_EQ(Resources::Load<VideoClip>("bad"), nullptr);
    // The three files share the name "bad" and differ by extension, so each kind of asset finds
    // its own file and warns once.
    EXPECT_EQ(Log::count("is not a readable"), 3u);
}

TEST(Resources, PathsThatLeaveTheRootAreRejected) {
    ResourceFolder folder;
    folder.write("inside.txt", "ok");
    // This file really exists one level above the root, so null for "../outside" shows that the
    // path was refused and not merely missing.
    std::ofstream(folder.root.parent_path() / "outside.txt") << "secret";
    // "./inside" also points at a real file and is still refused: a path has to be in its plain
    // form, not just end up inside the root.
    for (const char* path : {"../outside", "/etc/passwd", "a//b", "./inside", "a\\b", "C:/x", ""}) {
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
    }
    EXPECT_NE(Resources::Load<TextAsset>("inside"), nullptr);
}

TEST(Resources, TemplatesLoadOnceAndScenesAreNotTemplates) {
    ResourceFolder folder;
    folder.write("Prefab/Chapter/story01/Chapter05.json", R"({"name": "Chapter05"})");
    folder.write("Scenes/Title.json", R"({"objects": []})");
    // The log has to be empty here, since the check below counts every line in it.
    Log::clear();
    EXPECT_EQ(Resources::Load<Template>("Prefab/Chapter/story01/Chapter99"), nullptr);
    EXPECT_EQ(Log::lines().size(), 0u) << "a missing template is no error";
    auto chapter = Resources::Load<Template>("Prefab/Chapter/story01/Chapter05");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->document()["name"], "Chapter05");
    // The second load gives the same object, so all users of a template share one parsed document.
    EXPECT_EQ(Resources::Load<Template>("Prefab/Chapter/story01/Chapter05"), chapter);
    // The scene file exists and is valid JSON, so null comes from what it is and not from a failed
    // read.
    EXPECT_EQ(Resources::Load<Template>("Scenes/Title"), nullptr);
}

}  // namespace
