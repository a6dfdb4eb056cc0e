/*
 * Lays out text as one quad per code point, using fixed advances instead of font metrics, and
 * strips rich text tags. LayoutText decodes the UTF-8, walks the code points once to place glyphs
 * and break lines, then aligns the block and emits the vertices. StripRichText shares the decoder
 * and the tag test, so both agree on what counts as a tag.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/render/ColorOps.h"

namespace engine {
namespace {

// Succeeds only for a complete known tag starting at i; length then covers both angle brackets. On
// failure the outputs stay untouched and the caller treats '<' as ordinary text.
bool tagAt(const std::vector<char32_t>& cps, std::size_t i, std::size_t& length, std::string& tag) {
    if (cps[i] != U'<') return false;
    std::size_t j = i + 1;
    std::string inner;
    // A second '<' or more than 39 characters inside ends the attempt, so a stray '<' does not
    // scan the whole text.
    while (j < cps.size() && cps[j] != U'>' && cps[j] != U'<' && j - i < 40) {
        if (cps[j] > 0x7f) return false;
        inner.push_back(static_cast<char>(cps[j]));
        ++j;
    }
    if (j >= cps.size() || cps[j] != U'>') return false;
    static const char* known[] = {"color=", "/color", "b", "/b", "i", "/i", "size=", "/size"};
    for (const char* k : known) {
        const std::string_view kv(k);
        // Names ending in '=' match as a prefix and their value is not checked here; the others
        // must match exactly, so "b" does not accept "bold".
        const bool prefix = kv.back() == '=';
        if ((prefix && inner.rfind(kv, 0) == 0) || (!prefix && inner == kv)) {
            length = j - i + 1;
            tag = inner;
            return true;
        }
    }
    return false;
}

std::optional<Color> parseColor(std::string value) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#' && (value.size() == 7 || value.size() == 9)) {
        // Alpha stays 1 when only six digits are given: #ff8000 becomes 1, 128/255, 0, 1.
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t k = 0; k + 1 < value.size(); k += 2) {
            const auto channel = colors::hexChannel(std::string_view(value).substr(k + 1, 2));
            if (!channel) return std::nullopt;
            ch[k / 2] = *channel / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    // clang-format off
    struct Named { const char* name; Color c; } named[] = {
        {"red", {1, 0, 0, 1}}, {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}}, {"yellow", {1, 1, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    };
    // clang-format on
    for (const auto& n : named)
        if (value == n.name) return n.c;
    return std::nullopt;
}

}  // namespace

namespace {

// Code points with the byte offset each starts at (plus one past the end).
std::vector<char32_t> decode(std::string_view text, std::vector<std::size_t>* offsets) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (offsets) offsets->push_back(i);
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and the mask below keeps its
        // payload bits. For C3 A9, extra is 1 and the result is (3 << 6) | 0x29 = 0xE9.
        const int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
        char32_t cp = extra == 0 ? b : static_cast<char32_t>(b & (0x3f >> extra));
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3f);
        }
        // A broken or cut-off sequence yields its first byte as a code point and advances by one,
        // so decoding always progresses and no byte is skipped.
        if (!ok || extra == 0) {
            out.push_back(b);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<std::size_t>(extra) + 1;
        }
    }
    // The end offset lets StripRichText take offsets[i + 1] for the last code point too.
    if (offsets) offsets->push_back(text.size());
    return out;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) { return decode(text, nullptr); }

std::string StripRichText(std::string_view text) {
    std::vector<std::size_t> offsets;
    const auto cps = decode(text, &offsets);
    std::string out;
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t length = 0;
        std::string tag;
        if (tagAt(cps, i, length, tag)) {
            i += length;
            continue;
        }
        // Copies the original bytes rather than encoding again, so malformed input passes through
        // unchanged.
        out.append(text.substr(offsets[i], offsets[i + 1] - offsets[i]));
        ++i;
    }
    return out;
}

TextLayout LayoutText(std::string_view text, const TextSettings& s) {
    TextLayout out;
    const auto cps = DecodeUtf8(text);
    out.characterCount = static_cast<int>(cps.size());
    const float size = static_cast<float>(std::max(0, s.fontSize));
    const float lineStep = size * s.lineSpacing;

    struct Glyph {
        float x = 0, advance = 0;
        int line = 0;
        Color color;
    };
    // Each code point gets an entry, hidden ones included, so the quad of code point i starts at
    // vertex 4 * i.
    std::vector<Glyph> glyphs(cps.size());
    std::vector<float> lineWidths{0};
    std::vector<int> lineStarts{0};
    std::vector<Color> colorStack;
    float pen = 0;
    float widest = 0;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.rect.width > 0;

    auto newLine = [&](int startIndex) {
        // Closes the current line with its final width before the next one is opened; alignment
        // needs that width later.
        lineWidths.back() = pen;
        widest = std::max(widest, pen);
        lineStarts.push_back(startIndex);
        lineWidths.push_back(0);
        pen = 0;
    };

    for (std::size_t i = 0; i < cps.size();) {
        std::size_t tagLength = 0;
        std::string tag;
        if (s.richText && tagAt(cps, i, tagLength, tag)) {
            if (tag.rfind("color=", 0) == 0) {
                // An unreadable colour still pushes the base colour, so that its closing tag pops
                // its own entry and not an outer one.
                colorStack.push_back(parseColor(tag.substr(6)).value_or(s.color));
            } else if (tag == "/color" && !colorStack.empty()) {
                colorStack.pop_back();
            }
            for (std::size_t k = 0; k < tagLength; ++k) {
                // Tag characters take no width and collapse to empty quads at the pen.
                glyphs[i + k] = {pen, 0, static_cast<int>(lineStarts.size()) - 1, s.color};
            }
            i += tagLength;
            continue;
        }
        const char32_t c = cps[i];
        const Color color = colorStack.empty() ? s.color : colorStack.back();
        if (c == U'\n') {
            // The newline belongs to the line it ends; a trailing one therefore adds an empty last
            // line to the height.
            glyphs[i] = {pen, 0, static_cast<int>(lineStarts.size()) - 1, color};
            newLine(static_cast<int>(i) + 1);
            ++i;
            continue;
        }
        const float advance = c < 0x80 ? size / 2 : size;
        // Breaks before the glyph that would not fit, even within a word. At size 20 in a width of
        // 45, four ASCII letters take 40 and the fifth starts a new line. The pen > 0 test keeps a
        // glyph wider than the rectangle from leaving an empty line, and the small margin absorbs
        // rounding.
        if (wrap && pen > 0 && pen + advance > s.rect.width + 1e-3f) newLine(static_cast<int>(i));
        glyphs[i] = {pen, advance, static_cast<int>(lineStarts.size()) - 1, color};
        pen += advance;
        ++i;
    }
    lineWidths.back() = pen;
    widest = std::max(widest, pen);

    const int lineCount = static_cast<int>(lineStarts.size());
    const float totalHeight = lineCount * lineStep;
    out.preferredWidth = widest;
    out.preferredHeight = totalHeight;

    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // y grows upwards, and top is the upper edge of the first line. Two lines of 20 centred in a
    // height of 100 from y = 0 start at 50 + 20 = 70.
    const float top = row == 0   ? s.rect.y + s.rect.height
                      : row == 1 ? s.rect.y + s.rect.height / 2 + totalHeight / 2
                                 : s.rect.y + totalHeight;

    int visibleLines = lineCount;
    // A height of 50 with steps of 20 shows two lines; at least one stays even if it does not fit.
    // A rectangle without height truncates nothing.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && lineStep > 0 && s.rect.height > 0)
        visibleLines = std::clamp(static_cast<int>((s.rect.height + 1e-3f) / lineStep), 1, lineCount);
    // The first hidden line's start index equals the number of code points before it, tags and
    // newlines included. Hidden lines still get lines and vertices below.
    out.characterCountVisible = visibleLines < lineCount ? lineStarts[visibleLines] : out.characterCount;

    for (int l = 0; l < lineCount; ++l) out.lines.push_back({lineStarts[l], lineStep, top - l * lineStep});

    out.vertices.reserve(cps.size() * 4);
    for (const auto& g : glyphs) {
        const float width = lineWidths[g.line];
        const float left = column == 0   ? s.rect.x
                           : column == 1 ? s.rect.x + (s.rect.width - width) / 2
                                         : s.rect.x + s.rect.width - width;
        const float x0 = left + g.x, x1 = x0 + g.advance;
        // Line spacing moves the rows apart but leaves the quad height at the font size.
        const float y0 = top - g.line * lineStep, y1 = y0 - size;
        // The corners run upper left, upper right, lower right, lower left; mesh modifiers meet
        // them in this order.
        out.vertices.push_back({{x0, y0, 0}, g.color, {0, 1}});
        out.vertices.push_back({{x1, y0, 0}, g.color, {1, 1}});
        out.vertices.push_back({{x1, y1, 0}, g.color, {1, 0}});
        out.vertices.push_back({{x0, y1, 0}, g.color, {0, 0}});
    }
    return out;
}

}  // namespace engine
