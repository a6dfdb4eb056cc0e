#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "story/StoryHost.h"

// What the story kinds share in reading their contents: a malformed content is logged and ends
// the kind (and a list that ran it), and a kind that acts on the gameplay host skips without one.
namespace KindContent {

// Logs why `content` cannot be run; always false, so a kind can return it.
inline bool Malformed(std::string_view kindName, std::string_view content, std::string_view why) {
    engine::Log::warning(std::string(kindName) + ": content '" + std::string(content) + "' " +
                         std::string(why) + "; the trigger ends here");
    return false;
}

// A decimal integer field of `content`; none (logged) for anything else.
inline std::optional<int> Number(std::string_view kindName, std::string_view field,
                                 std::string_view content) {
    const auto value = textfields::ReadInt(field);
    if (!value) Malformed(kindName, content, "has '" + std::string(field) + "', not a number");
    return value;
}

// `wide`, a result the kind computes from its content, as an int; none (logged as malformed) when an
// extreme number in the content took it out of the 32-bit range.
inline std::optional<int> InRange(std::string_view kindName, std::string_view content, long long wide) {
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        Malformed(kindName, content, "holds a number too large to work with");
        return std::nullopt;
    }
    return static_cast<int>(wide);
}

// The gameplay host, or none (logged).
inline StoryHost* Host(std::string_view kindName) {
    auto* host = StoryHost::Get();
    if (!host) engine::Log::warning(std::string(kindName) + ": no gameplay host in the scene; skipped");
    return host;
}

}  // namespace KindContent
