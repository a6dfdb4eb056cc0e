#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How the dialogue box reads a line's text: scripts write rich-text tags with braces, and the
// typewriter walks the text by character (UTF-8) and by tag pair.
struct ChatText {
    // "{" and "}" become "<" and ">".
    static std::string Display(std::string_view scriptText);

    // A tag pair starting at the "<" at `at`: the opening tag up to the next ">", the closing tag from
    // the next "<" to the ">" after it, and the inner text between them.
    struct TagPair {
        std::string open;
        std::string close;
        std::size_t innerBegin = 0;
        std::size_t innerEnd = 0;
        std::size_t end = 0;  // just past the closing tag
    };
    // None when the text at `at` does not start a complete pair.
    static std::optional<TagPair> FindTagPair(std::string_view text, std::size_t at);

    // Bytes of the UTF-8 character at `at` (1 for a stray byte, never past the end).
    static std::size_t CharLength(std::string_view text, std::size_t at);
};
