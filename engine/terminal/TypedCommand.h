#pragma once

#include <string_view>

namespace engine::terminal {

// One line the player typed: a number taps what it names, two numbers drag from the first to the
// second, "h" and a number holds it, "b" is the back key, "q" puts the game away.
struct TypedCommand {
    enum class Kind { Tap, Drag, Hold, Back, Quit, Empty, Unknown };
    Kind kind = Kind::Unknown;
    int first = 0;
    int second = 0;
};

TypedCommand ParseTyped(std::string_view line);

// What the player may type, said after a line that did not read.
inline constexpr std::string_view kTypingHelp =
    "type a number to tap it, two numbers to drag, h and a number to hold, b for back, q to put the game away";

}  // namespace engine::terminal
