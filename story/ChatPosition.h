#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a dialogue resumes: chapter (the side-story number in a side story), part and line, kept in
// the play state as "chapter;part;line" in decimal. The empty text means no chat to resume.
struct ChatPosition {
    std::int32_t chapter = 0;
    std::int32_t part = 1;
    std::int32_t line = 1;

    std::string ToString() const;
    // None for the empty text and for a text that is not three integers joined by ";".
    static std::optional<ChatPosition> Parse(std::string_view text);

    friend bool operator==(const ChatPosition&, const ChatPosition&) = default;
};
