#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/ui/Font.h"
#include "foundation/FontCollection_Manager.h"
#include "foundation/GameEnums.h"

namespace engine {
class Text;
}

// Fills the text control on its object in the current language: the key's text, and the font and
// size the language takes. Fills when it first runs and on the message "TextLocalizationChange".
class TextLocalization : public engine::Behaviour {
public:
    std::string key;                         // empty: only font and size are set
    int fontSizeA = 0;                       // en, jp and zh_tw; 0 keeps the control's size
    int fontSizeB = 0;                       // zh_cn; 0 keeps
    std::shared_ptr<engine::Font> altFontA;  // zh_tw instead of the collection's font_zh
    std::shared_ptr<engine::Font> altFontB;  // zh_cn instead of the collection's font_cn
    bool isTitle = false;                    // the collection's title fonts for Chinese
    engine::Ref<engine::Text> thisText;
    std::map<Language, FontUsage> Dictionary;  // not used

    void TextLocalizationChange();
    // A non-empty `newKey` replaces the key; then the control is filled.
    void TextLocalizationChangeWithKey(std::string newKey);

    void Start() override { TextLocalizationChange(); }
    void reflect(engine::Reflector& r) override;

protected:
    void bindMethods(engine::MethodBinder& m) override;
};

// After Common_Valuable::choose_Lan changed: sends "TextLocalizationChange" and then
// "SpriteLocalizationChange" through every object of the loaded scenes, and refills the localised
// texts and pictures of inactive objects directly, so no loaded control keeps the old language.
struct LocalizationChange {
    static void SendToAllLoaded();
};

ENGINE_REGISTER_COMPONENT(TextLocalization);
