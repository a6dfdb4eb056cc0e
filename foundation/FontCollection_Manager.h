#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Font.h"
#include "foundation/GameEnums.h"

// The scene's fonts by language: font_zh and font_zh_title serve traditional Chinese, font_cn and
// font_cn_title simplified Chinese, font_jp Japanese; font_gl is the message box's general font.
class FontCollection_Manager : public engine::Behaviour {
public:
    using FontPtr = std::shared_ptr<engine::Font>;

    FontPtr font_jp;
    FontPtr font_zh_title;
    FontPtr font_zh;
    FontPtr font_cn_title;
    FontPtr font_cn;
    FontPtr font_gl;

    // The stored collection, else the first active one in the loaded scenes (then stored). Never
    // forgotten on scene loads; a destroyed collection is looked for again.
    static FontCollection_Manager* Share();

    void reflect(engine::Reflector& r) override;
};

// A language with its three fonts; kept for the record layout, not used.
struct FontUsage {
    Language language = Language::zh_tw;
    std::shared_ptr<engine::Font> Title;
    std::shared_ptr<engine::Font> Subtitle;
    std::shared_ptr<engine::Font> general;
};

ENGINE_REGISTER_COMPONENT(FontCollection_Manager);
