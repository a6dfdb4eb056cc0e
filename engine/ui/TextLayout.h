#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv0;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    Color color = Color::white();
    Rect rect;  // in the control's local space
};

// The laid-out text: four vertices per character in character order (character n owns vertices
// 4n..4n+3, in the order upper-left, upper-right, lower-right, lower-left, so 0 and 2 are
// opposite corners), and the lines with the index of their first character. Characters are
// code points of the UTF-8 text. Rich-text tags and line breaks keep their characters, as empty
// quads, so indices always match the text.
struct TextLayout {
    std::vector<UIVertex> vertices;
    std::vector<UILineInfo> lines;
    int characterCount = 0;
    int characterCountVisible = 0;
    float preferredWidth = 0;
    float preferredHeight = 0;
};

// Deterministic layout: an ASCII character advances half the font size, any other a whole font
// size; lines are fontSize × lineSpacing apart; wrapping breaks before the character that would
// cross the rectangle's right edge. Colour tags (<color=#RRGGBB[AA]> or a colour name, </color>)
// colour their characters; <b>, <i>, <size=n> are recognised and take no room.
TextLayout LayoutText(std::string_view text, const TextSettings& settings);

// The text with rich-text tags removed.
std::string StripRichText(std::string_view text);

// Code points of UTF-8 text (a malformed byte counts as one character).
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
