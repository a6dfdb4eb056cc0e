/*
 * Checks that texts and pictures follow the chosen language. The fixture supplies its own key
 * texts, a set of named fonts and a resource root into which tests write small pictures; a test
 * then sets choose_Lan, builds controls with localisation components and steps one frame, which
 * fills them. Later language changes reach the controls either through SendToAllLoaded or through
 * messages sent by method name. Language, key table and resource root are shared state, so the
 * constructor sets them again for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/PictureAsset.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/FontCollection_Manager.h"
#include "foundation/SpriteLocalization.h"
#include "foundation/TextLocalization.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Text;
using FontPtr = std::shared_ptr<engine::Font>;

// Each call makes a separate font object, so two fonts can be told apart by pointer as well as by
// name.
FontPtr font(const char* name) { return std::make_shared<engine::Font>(engine::Font{name, ""}); }

// A font collection, key texts in both Chinese languages, and a resource root of our own holding
// localised pictures.
class Localization : public support::EngineFixture {
protected:
    Localization() {
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::textTables.keyTexts = [](Language lan) -> const TextTables::KeyTexts* {
            // The tables are static because the caller gets a pointer that must outlive the call.
            // Languages other than the two Chinese ones fall through to the English table, which
            // is why the Japanese cases below expect "Start".
            static const TextTables::KeyTexts tw{{"Start", "開始"}}, cn{{"Start", "开始"}},
                en{{"Start", "Start"}};
            return lan == Language::zh_tw ? &tw : lan == Language::zh_cn ? &cn : &en;
        };
        Common_Valuable::choose_Lan = Language::zh_tw;
        fonts = GameObject::Create("Fonts")->AddComponent<FontCollection_Manager>();
        fonts->font_jp = font("jp");
        fonts->font_zh = font("zh");
        fonts->font_zh_title = font("zh_title");
        fonts->font_cn = font("cn");
        fonts->font_cn_title = font("cn_title");
        resources = dataDir() / "resources";
        setResourceRoot(resources);
        // Comes after the root is switched, so that pictures loaded earlier are dropped and the
        // same paths are looked up under this test's own directory.
        engine::Resources::UnloadAll();
    }

    void picture(const std::string& pathWithoutExtension) const {
        const auto file = resources / (pathWithoutExtension + ".png");
        std::filesystem::create_directories(file.parent_path());
        // The length is passed explicitly because the literal contains zero bytes; built from the
        // pointer alone, the string would end at the first of them. 33 is the signature and the
        // IHDR chunk together: 8 + 4 + 4 + 13 + 4 bytes.
        const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0\0\0\0\0",
                              33);
        std::ofstream(file, std::ios::binary) << png;
    }

    // A text at `path` (parents made as needed) with its localisation; filled on the next frame.
    TextLocalization* localisedText(const std::string& name, GameObject* parent, std::string key = "Start") {
        GameObject* go = GameObject::Create(name, parent);
        auto* text = go->AddComponent<Text>();
        // The values "unset", 30 and "own" are markers: when one of them is still there after the
        // fill, the localisation left that property alone.
        text->text = "unset";
        text->fontSize = 30;
        text->font = font("own");
        auto* loc = go->AddComponent<TextLocalization>();
        loc->key = std::move(key);
        return loc;
    }

    // Gives null when the picture cannot be loaded. Tests compare the result with a control's
    // sprite by pointer, so both loads of one path must yield the same sprite object.
    static std::shared_ptr<engine::Sprite> sprite(std::string_view path) {
        auto asset = engine::Resources::Load<engine::PictureAsset>(path);
        return asset ? asset->sprite : nullptr;
    }

    static Text& textOf(TextLocalization* loc) { return *loc->GetComponent<Text>(); }

    FontCollection_Manager* fonts = nullptr;
    std::filesystem::path resources;
};

TEST_F(Localization, EachLanguageTakesItsFontAndSize) {
    const FontPtr altA = font("altA"), altB = font("altB");
    // Simplified Chinese takes size B and alternative font B, the other languages here size A, and
    // traditional Chinese alternative font A. A title font wins over an alternative, as "cn title"
    // shows with both set. Size 0 means no change, so the 30 from localisedText stays. English
    // keeps its own font even with the title flag and alternatives set.
    const struct {
        const char* name;
        Language lan;
        const char* key;
        const char* tag;
        bool isTitle;
        bool alternatives;
        int sizeA, sizeB;
        const char* text;
        const char* font;
        int size;
    } cases[] = {
        {"cn without key keeps text", Language::zh_cn, "", "Untagged", false, false, 28, 24, "unset", "cn",
         24},
        {"cn with its own font", Language::zh_cn, "Start", "Untagged", false, true, 28, 24, "开始", "altB",
         24},
        {"cn title", Language::zh_cn, "Start", "Untagged", true, true, 28, 24, "开始", "cn_title", 24},
        {"tw size 0 keeps size", Language::zh_tw, "Start", "Untagged", false, false, 0, 24, "開始", "zh", 30},
        {"tw with its own font", Language::zh_tw, "Start", "Untagged", false, true, 28, 24, "開始", "altA",
         28},
        {"tw title", Language::zh_tw, "Start", "Untagged", true, false, 28, 24, "開始", "zh_title", 28},
        {"jp untagged keeps font", Language::jp, "Start", "Untagged", false, false, 28, 24, "Start", "own",
         28},
        {"jp tagged UI", Language::jp, "Start", "UI", false, false, 28, 24, "Start", "jp", 28},
        {"en keeps font", Language::en, "Start", "Untagged", true, true, 28, 24, "Start", "own", 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Common_Valuable::choose_Lan = c.lan;
        TextLocalization* loc = localisedText(c.name, nullptr, c.key);
        // Tag, title flag, fonts and sizes must all be in place before the frame is stepped, since
        // the fill that reads them happens there.
        loc->gameObject()->tag = c.tag;
        loc->isTitle = c.isTitle;
        if (c.alternatives) {
            loc->altFontA = altA;
            loc->altFontB = altB;
        }
        loc->fontSizeA = c.sizeA;
        loc->fontSizeB = c.sizeB;
        stepFrames(1);  // fills when it first runs
        EXPECT_EQ(textOf(loc).text, c.text);
        EXPECT_EQ(textOf(loc).font->name, c.font);
        EXPECT_EQ(textOf(loc).fontSize, c.size);
    }
}

TEST_F(Localization, ANewKeyReplacesTheOldOneAndAnEmptyOneKeepsIt) {
    // Static, so that the lambda can return its address without a capture and the table outlives
    // the test body.
    static const TextTables::KeyTexts tw{{"Start", "開始"}, {"End", "結束"}};
    Common_Valuable::textTables.keyTexts = [](Language) -> const TextTables::KeyTexts* { return &tw; };
    TextLocalization* loc = localisedText("Caption", nullptr);
    stepFrames(1);
    loc->TextLocalizationChangeWithKey("End");
    EXPECT_EQ(textOf(loc).text, "結束");
    // Overwritten by hand so that a refill becomes visible: the empty key leaves "End" in place,
    // yet the call still writes the text for it again.
    textOf(loc).text = "changed";
    loc->TextLocalizationChangeWithKey("");
    EXPECT_EQ(loc->key, "End");
    EXPECT_EQ(textOf(loc).text, "結束");
}

TEST_F(Localization, ALanguageChangeRefillsEveryLoadedTextAndPicture) {
    picture("Sprite/zh_tw/Banner");
    picture("Sprite/zh_cn/Banner");
    // This picture has no simplified Chinese counterpart, which sets up the case of a language
    // change that finds nothing to load.
    picture("Sprite/zh_tw/OnlyTraditional");

    GameObject* settings = GameObject::Create("SettingsCanvas");
    GameObject* other = GameObject::Create("OtherCanvas");
    TextLocalization* caption = localisedText("Caption", settings);
    TextLocalization* elsewhere = localisedText("Elsewhere", other);
    TextLocalization* hidden = localisedText("Hidden", other);
    // Size B is the one used for simplified Chinese, so finding 22 after the switch shows that the
    // size was refilled along with text and font.
    for (TextLocalization* loc : {caption, elsewhere, hidden}) loc->fontSizeB = 22;

    auto* banner = GameObject::Create("Banner", settings)->AddComponent<engine::Image>();
    banner->gameObject()->AddComponent<SpriteLocalization>()->key = "Banner";
    auto* raw = GameObject::Create("RawBanner", other)->AddComponent<engine::RawImage>();
    raw->gameObject()->AddComponent<SpriteLocalization>()->key = "Banner";
    auto* only = GameObject::Create("Only", other)->AddComponent<engine::Image>();
    only->gameObject()->AddComponent<SpriteLocalization>()->key = "OnlyTraditional";
    stepFrames(1);
    // Deactivated only after its first fill. It stays in both loops below, which therefore require
    // the refill to reach components on inactive objects too.
    hidden->gameObject()->SetActive(false);

    ASSERT_TRUE(banner->sprite && raw->texture && only->sprite);
    EXPECT_EQ(banner->sprite, sprite("Sprite/zh_tw/Banner"));
    EXPECT_EQ(raw->texture->resourcePath, "Sprite/zh_tw/Banner");
    const auto traditionalOnly = only->sprite;

    // The language has to be set before the send, because the refill reads it.
    Common_Valuable::choose_Lan = Language::zh_cn;
    LocalizationChange::SendToAllLoaded();
    for (TextLocalization* loc : {caption, elsewhere, hidden}) {
        SCOPED_TRACE(loc->gameObject()->name);
        EXPECT_EQ(textOf(loc).text, "开始");
        EXPECT_EQ(textOf(loc).font, fonts->font_cn);
        EXPECT_EQ(textOf(loc).fontSize, 22);
    }
    EXPECT_EQ(banner->sprite, sprite("Sprite/zh_cn/Banner"));
    EXPECT_EQ(raw->texture->resourcePath, "Sprite/zh_cn/Banner");
    EXPECT_EQ(only->sprite, traditionalOnly) << "a language without the picture keeps the old one";

    // Switching back shows that the first change did not use up the keys: texts, fonts and banner
    // all return to their traditional Chinese versions.
    Common_Valuable::choose_Lan = Language::zh_tw;
    LocalizationChange::SendToAllLoaded();
    for (TextLocalization* loc : {caption, elsewhere, hidden}) {
        EXPECT_EQ(textOf(loc).text, "開始");
        EXPECT_EQ(textOf(loc).font, fonts->font_zh);
    }
    EXPECT_EQ(banner->sprite, sprite("Sprite/zh_tw/Banner"));
}

TEST_F(Localization, ByNameMessagesRefillTheControlsBelowTheObject) {
    picture("Sprite/zh_cn/Banner");
    GameObject* canvas = GameObject::Create("Canvas");
    TextLocalization* caption = localisedText("Caption", canvas);
    auto* banner = GameObject::Create("Banner", canvas)->AddComponent<engine::Image>();
    banner->gameObject()->AddComponent<SpriteLocalization>()->key = "Banner";
    stepFrames(1);
    // Only the zh_cn picture was written and the language is still zh_tw, so the first fill finds
    // nothing and the image stays empty.
    EXPECT_EQ(banner->sprite, nullptr);

    Common_Valuable::choose_Lan = Language::zh_cn;
    // The message is sent to the parent and addressed by method name, so renaming either method
    // without its string would stop the refill. The true result says that a receiver was found.
    EXPECT_TRUE(canvas->BroadcastMessage("TextLocalizationChange"));
    EXPECT_TRUE(canvas->BroadcastMessage("SpriteLocalizationChange"));
    EXPECT_EQ(textOf(caption).text, "开始");
    ASSERT_NE(banner->sprite, nullptr);
}

}  // namespace
