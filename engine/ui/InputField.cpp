/*
 * Holds an edited string and sends its changes through one path: setText, SetTextWithoutNotify,
 * Type and Backspace each build a whole new value for apply, which filters it, stores it,
 * refreshes the shown text and, if asked, notifies. Update feeds keyboard input to Type and
 * Backspace while the field is focused. Focus starts in ActivateInputField and ends in
 * DeactivateInputField, which fires onEndEdit. text_ keeps the real characters; masking touches
 * only the text component.
 */
#include "engine/ui/InputField.h"

#include <cctype>
#include <utility>

#include "engine/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// The lead byte's prefix gives the sequence length and each following byte carries six bits, high
// bits first: U+20AC becomes e2 82 ac.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

std::string InputField::Filter(std::string_view value) const {
    std::string out;
    // Counts accepted characters, not bytes or input positions. Rejected ones use up none of the
    // limit, and a minus sign may follow them: "a-5" as an integer gives "-5".
    int count = 0;
    bool dot = false;
    for (char32_t c : DecodeUtf8(value)) {
        if (characterLimit > 0 && count >= characterLimit) break;
        bool ok = true;
        switch (contentType) {
            case ContentType::IntegerNumber: ok = isDigit(c) || (c == U'-' && count == 0); break;
            case ContentType::DecimalNumber:
                ok = isDigit(c) || (c == U'-' && count == 0) || (c == U'.' && !dot);
                // Updated after the test above, so the first dot passes and later ones are
                // dropped: "1.2.3" gives "1.23".
                dot = dot || c == U'.';
                break;
            case ContentType::Pin: ok = isDigit(c); break;
            case ContentType::Alphanumeric: ok = isDigit(c) || isLetter(c); break;
            case ContentType::Name: ok = isLetter(c) || c == U' ' || c == U'\'' || c > 0x7f; break;
            case ContentType::EmailAddress: ok = c > 0x20 && c < 0x7f && c != U' '; break;
            default: ok = c != U'\n' && c != U'\r'; break;
        }
        if (!ok) continue;
        appendUtf8(out, c);
        ++count;
    }
    return out;
}

InputField::KeyboardType InputField::keyboardType() const {
    // A keyboard set explicitly wins over the content type.
    if (keyboard_) return *keyboard_;
    switch (contentType) {
        case ContentType::IntegerNumber:
        case ContentType::Pin: return KeyboardType::NumberPad;
        case ContentType::DecimalNumber: return KeyboardType::NumbersAndPunctuation;
        case ContentType::EmailAddress: return KeyboardType::EmailAddress;
        case ContentType::Alphanumeric: return KeyboardType::ASCIICapable;
        default: return KeyboardType::Default;
    }
}

void InputField::apply(std::string value, bool notify) {
    value = Filter(value);
    // Compared after filtering, so input that is rejected or beyond the limit causes no refresh
    // and no event.
    if (value == text_) return;
    text_ = std::move(value);
    showText();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::showText() {
    if (textComponent) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            // One star per decoded character, not per byte, so a two-byte letter shows as a single
            // star.
            textComponent->text = std::string(DecodeUtf8(text_).size(), '*');
        } else {
            textComponent->text = text_;
        }
    }
    if (placeholder) placeholder->setEnabled(text_.empty());
}

void InputField::setText(std::string_view value) { apply(std::string(value), true); }
void InputField::SetTextWithoutNotify(std::string_view value) { apply(std::string(value), false); }

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls this method again returns at once and
    // onEndEdit fires once per edit.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view typed) {
    if (!focused_) return;
    // The joined text is filtered as a whole, which is what lets the limit, the single dot and the
    // leading minus take earlier characters into account.
    apply(text_ + std::string(typed), true);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole character. For "a"
    // followed by the bytes c3 a9, cut moves from 2 to 1 and "a" remains.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xc0) == 0x80) --cut;
    apply(text_.substr(0, cut), true);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
    if (!focused_) return;
    // Collects plain characters so that each run makes one Type call. A run is flushed before a
    // backspace or line break to keep the typed order: "ab", backspace, "c" ends as "ac".
    std::string run;
    for (const char c : Input::inputString()) {
        if (c != '\b' && c != '\n' && c != '\r') {
            run += c;
            continue;
        }
        if (!run.empty()) Type(std::exchange(run, {}));
        if (c == '\b') {
            Backspace();
        } else {
            DeactivateInputField();
            // Characters after the line break are dropped, since the edit has ended.
            return;
        }
    }
    if (!run.empty()) Type(run);
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::reflect(Reflector& r) {
    Selectable::reflect(r);
    r("contentType", contentType);
    r("characterLimit", characterLimit);
    r("textComponent", textComponent);
    r("placeholder", placeholder);
    std::string t = text_;
    r("text", t);
    // Filter depends on contentType and characterLimit, so both must be reflected before the text.
    // Assigning text_ directly raises no onValueChanged.
    if (r.reading()) text_ = Filter(t);
}

}  // namespace engine
