#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// An editable text. A click focuses it (and opens the keyboard its content type asks for); typed
// text is filtered by the content type and the character limit; losing focus ends the edit, and so
// does the keyboard's confirm (a line break or the Return key).
class InputField : public Selectable, public PointerClickHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class KeyboardType {
        Default,
        ASCIICapable,
        NumbersAndPunctuation,
        URL,
        NumberPad,
        PhonePad,
        NamePhonePad,
        EmailAddress
    };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit (counted in characters)
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (filtered like typing) and tells onValueChanged when it changed.
    void setText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    // The on-screen keyboard: the one set, else the one the content type asks for. Setting it
    // changes no filtering (a number pad on a standard field still takes any text).
    KeyboardType keyboardType() const;
    void setKeyboardType(KeyboardType keyboard) { keyboard_ = keyboard; }
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();
    // The player types `typed` at the end (only while focused).
    void Type(std::string_view typed);
    // The player deletes the last character.
    void Backspace();

    void OnPointerClick(PointerEventData& data) override;
    // While focused, takes what the keyboard typed this frame.
    void Update() override;
    void OnDisable() override;
    void reflect(Reflector& r) override;

    // `value` as this field accepts it.
    std::string Filter(std::string_view value) const;

private:
    void apply(std::string value, bool notify);
    void showText();

    std::string text_;
    bool focused_ = false;
    std::optional<KeyboardType> keyboard_;
};

ENGINE_REGISTER_COMPONENT(InputField);

}  // namespace engine
