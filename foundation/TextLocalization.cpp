/*
 * Fills a text control with the wording, font and size of the current language, and spreads a
 * language change over the loaded scenes. Each component does its own fill from
 * Common_Valuable::choose_Lan, so that value must be set before SendToAllLoaded runs. Active
 * objects are reached by message name and inactive ones by a direct call, and both ways end in the
 * same fill method.
 */
#include "foundation/TextLocalization.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/SpriteLocalization.h"

namespace {

using FontPtr = std::shared_ptr<engine::Font>;

// What a language gives a text: a font (none keeps the current one) and a size (0 keeps).
struct Choice {
    FontPtr font;
    int size = 0;
};

}  // namespace

void TextLocalization::TextLocalizationChange() {
    // A control already assigned is kept; otherwise the one on this object is looked up and
    // remembered for later fills.
    if (!thisText) thisText = GetComponent<engine::Text>();
    engine::Text* text = thisText.get();
    if (!text) {
        engine::Log::warning("TextLocalization on '" + gameObject()->path() + "' has no text control");
        return;
    }
    // The text is set before the language is examined, so a language without a case below still
    // gets its text and keeps its font and size.
    if (!key.empty()) text->text = Common_Valuable::GetTextByKey(key);

    FontCollection_Manager* fonts = FontCollection_Manager::Share();
    Choice choice;
    switch (Common_Valuable::choose_Lan) {
        case Language::en: choice.size = fontSizeA; break;
        case Language::jp:
            // Only objects tagged "UI" take the Japanese font; others change size alone.
            if (CompareTag("UI") && fonts) choice.font = fonts->font_jp;
            choice.size = fontSizeA;
            break;
        case Language::zh_tw:
            // The title flag outranks altFontA. If the title font is missing, the choice stays
            // empty and the current font remains, with no fall back to altFontA.
            if (isTitle)
                choice.font = fonts ? fonts->font_zh_title : nullptr;
            else
                choice.font = altFontA ? altFontA : fonts ? fonts->font_zh : nullptr;
            choice.size = fontSizeA;
            break;
        case Language::zh_cn:
            if (isTitle)
                choice.font = fonts ? fonts->font_cn_title : nullptr;
            else
                choice.font = altFontB ? altFontB : fonts ? fonts->font_cn : nullptr;
            // This is the one case that reads fontSizeB: with fontSizeA 30 and fontSizeB 26, zh_cn
            // shows 26 and the other three show 30.
            choice.size = fontSizeB;
            break;
        default: return;
    }
    // A font the scene does not have leaves the control's own font in place.
    if (choice.font) text->font = choice.font;
    if (choice.size != 0) text->fontSize = choice.size;
}

void TextLocalization::TextLocalizationChangeWithKey(std::string newKey) {
    // The new key is stored, so later language changes look up this key too.
    if (!newKey.empty()) key = std::move(newKey);
    TextLocalizationChange();
}

void TextLocalization::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("key", key);
    r("fontSizeA", fontSizeA);
    r("fontSizeB", fontSizeB);
    r("altFontA", altFontA);
    r("altFontB", altFontB);
    r("isTitle", isTitle);
    r("thisText", thisText);
}

void TextLocalization::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    // This name must match the message text that SendToAllLoaded sends, or active controls would
    // miss the change.
    m("TextLocalizationChange", &TextLocalization::TextLocalizationChange);
    m("TextLocalizationChangeWithKey", &TextLocalization::TextLocalizationChangeWithKey);
}

namespace {

// Messages reach active objects only; controls on inactive ones are refilled here, so they show the
// new language when they are next shown.
template <class Localised, class Fill>
void broadcast(std::string_view message, Fill fill) {
    for (engine::GameObject* root : engine::Engine::current().rootObjects()) root->BroadcastMessage(message);
    // The search includes inactive objects, and the test below leaves out active ones, which the
    // message has already covered, so they are not filled twice.
    for (Localised* control : engine::FindObjectsOfType<Localised>(true))
        if (!control->gameObject()->activeInHierarchy()) (control->*fill)();
}

}  // namespace

void LocalizationChange::SendToAllLoaded() {
    broadcast<TextLocalization>("TextLocalizationChange", &TextLocalization::TextLocalizationChange);
    broadcast<SpriteLocalization>("SpriteLocalizationChange", &SpriteLocalization::SpriteLocalizationChange);
}
