/*
 * Converts colours to and from six hexadecimal digits, leaving alpha out of the text and setting
 * it to 255 on reading.
 */
#include "foundation/ColorExtension.h"

#include <cstdint>
#include <optional>

#include "engine/render/ColorOps.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<std::uint8_t> pairAt(std::string_view hex, std::size_t at) {
    std::string_view pair = hex.substr(at, 2);
    while (!pair.empty() && isSpace(pair.front())) pair.remove_prefix(1);
    while (!pair.empty() && isSpace(pair.back())) pair.remove_suffix(1);
    return engine::colors::hexChannel(pair);
}

}  // namespace

std::string ColorExtension::ToHex(engine::Color32 color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const std::uint8_t channel : {color.r, color.g, color.b}) {
        // High four bits first: 200 is 12 * 16 + 8, which gives "C8".
        out.push_back(digits[channel >> 4]);
        out.push_back(digits[channel & 0xF]);
    }
    return out;
}

engine::Color32 ColorExtension::HexToColor32(std::string_view hex) {
    // Guards the substr calls in pairAt, which throw when the start lies past the end; characters
    // after the sixth are ignored.
    if (hex.size() < 6) return {};
    const auto r = pairAt(hex, 0), g = pairAt(hex, 2), b = pairAt(hex, 4);
    if (!r || !g || !b) return {};
    return {*r, *g, *b, 255};
}
