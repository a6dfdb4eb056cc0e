/*
 * Converts a chat position to and from the text "chapter;part;line"; Parse reads what ToString
 * writes and returns nothing for malformed text.
 */
#include "story/ChatPosition.h"

#include <limits>

#include "foundation/StringExtension.h"

std::string ChatPosition::ToString() const {
    return std::to_string(chapter) + ";" + std::to_string(part) + ";" + std::to_string(line);
}

std::optional<ChatPosition> ChatPosition::Parse(std::string_view text) {
    // Marks a failed field, so this one value cannot itself be restored.
    constexpr std::int32_t kBad = std::numeric_limits<std::int32_t>::min();
    const auto first = text.find(';');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find(';', first + 1);
    if (second == std::string_view::npos || text.find(';', second + 1) != std::string_view::npos)
        return std::nullopt;
    ChatPosition at;
    at.chapter = StringExtension::ToInt32(text.substr(0, first), kBad);
    at.part = StringExtension::ToInt32(text.substr(first + 1, second - first - 1), kBad);
    at.line = StringExtension::ToInt32(text.substr(second + 1), kBad);
    if (at.chapter == kBad || at.part == kBad || at.line == kBad) return std::nullopt;
    return at;
}
