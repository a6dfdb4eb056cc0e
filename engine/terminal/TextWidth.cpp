#include "engine/terminal/TextWidth.h"

#include <cstdint>

namespace engine::terminal {
namespace {

struct Glyph {
    std::size_t bytes = 1;
    int width = 1;
};

int WidthOf(std::uint32_t c) {
    if (c == 0) return 0;
    // Combining marks and zero-width joiners sit on the character before them.
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0x20D0 && c <= 0x20FF))
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
        (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

// The character starting at `at`; a byte that starts no well-formed sequence is one column alone.
Glyph Next(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        return {1, 1};
    }
    if (at + length > text.size()) return {1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) return {1, 1};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {length, WidthOf(code)};
}

}  // namespace

int DisplayWidth(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Glyph g = Next(text, at);
        width += g.width;
        at += g.bytes;
    }
    return width;
}

std::vector<std::string> Wrap(std::string_view line, int columns) {
    std::vector<std::string> out;
    if (columns < 2) columns = 2;
    while (DisplayWidth(line) > columns) {
        // The longest head that fits, and the last space inside it.
        std::size_t fits = 0, space = std::string_view::npos;
        int width = 0;
        for (std::size_t at = 0; at < line.size();) {
            const Glyph g = Next(line, at);
            if (width + g.width > columns) break;
            if (line[at] == ' ') space = at;
            width += g.width;
            at += g.bytes;
            fits = at;
        }
        // At least two columns, so the first character always fits; guard anyway.
        if (fits == 0) fits = Next(line, 0).bytes;
        if (fits < line.size() && line[fits] == ' ') space = fits;
        if (space != std::string_view::npos && space > 0) {
            out.emplace_back(line.substr(0, space));
            line.remove_prefix(space + 1);
        } else {
            out.emplace_back(line.substr(0, fits));
            line.remove_prefix(fits);
        }
    }
    out.emplace_back(line);
    return out;
}

}  // namespace engine::terminal
