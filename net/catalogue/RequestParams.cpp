/*
 * Turns numbers, flags and free text into the "#"-joined parameter text of a request.
 */
#include "net/catalogue/RequestParams.h"

namespace requestparams {

std::string Int(long long value) { return std::to_string(value); }

std::string Flag(bool value) { return value ? "1" : "0"; }

std::string SafeText(std::string_view text, std::size_t maxLength) {
    std::string safe;
    for (char c : text) {
        if (safe.size() >= maxLength) break;
        // Plain char may be signed; without the cast, bytes above 0x7f could compare as negative.
        // A multi-byte UTF-8 character becomes one "_" per byte.
        const auto code = static_cast<unsigned char>(c);
        const bool printable = code >= 0x20 && code <= 0x7e;
        safe += printable && c != '#' && c != '$' ? c : '_';
    }
    return safe;
}

std::string Join(std::initializer_list<std::string> parts) {
    std::string joined;
    bool first = true;
    for (const auto& part : parts) {
        // Tracks the first part with a flag rather than by testing `joined` for emptiness, so an
        // empty first part keeps its place: {"", "5"} gives "#5".
        if (!first) joined += '#';
        joined += part;
        first = false;
    }
    return joined;
}

}  // namespace requestparams
