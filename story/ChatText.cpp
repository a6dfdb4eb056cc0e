/*
 * Turns script text into display text and cuts it into the units the typewriter shows: tag pairs
 * and whole UTF-8 characters.
 */
#include "story/ChatText.h"

#include <algorithm>

std::string ChatText::Display(std::string_view scriptText) {
    std::string out(scriptText);
    std::replace(out.begin(), out.end(), '{', '<');
    std::replace(out.begin(), out.end(), '}', '>');
    return out;
}

// For "<b>Hi</b>!" at 0 the inner text is 3 to 5 and end is 9, the "!". Tag names are not
// compared: the next tag counts as the closing one.
std::optional<ChatText::TagPair> ChatText::FindTagPair(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '<') return std::nullopt;
    const std::size_t openEnd = text.find('>', at);
    if (openEnd == std::string_view::npos) return std::nullopt;
    const std::size_t closeBegin = text.find('<', openEnd);
    if (closeBegin == std::string_view::npos) return std::nullopt;
    const std::size_t closeEnd = text.find('>', closeBegin);
    if (closeEnd == std::string_view::npos) return std::nullopt;
    TagPair pair;
    pair.open = std::string(text.substr(at, openEnd - at + 1));
    pair.close = std::string(text.substr(closeBegin, closeEnd - closeBegin + 1));
    pair.innerBegin = openEnd + 1;
    pair.innerEnd = closeBegin;
    pair.end = closeEnd + 1;
    return pair;
}

std::size_t ChatText::CharLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // A cut-off sequence still advances to the end, never past it.
    length = std::min(length, text.size() - at);
    // A byte that is not a continuation byte ends the character early, so E4 followed by "a" gives
    // 1 and the "a" is read as its own character.
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return k;
    return length;
}
