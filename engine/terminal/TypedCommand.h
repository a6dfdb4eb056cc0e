#pragma once

#include <string>
#include <string_view>

namespace engine::terminal {

// One line the player typed: a number taps what it names; two numbers drag from the first onto the
// second; "d" drags a control onto another, in a direction ("up", "down-left", or degrees clockwise
// from up) for a distance; "r" turns a control round by degrees (clockwise when positive, or "cw",
// "ccw"); "t" taps a field, types the rest of the line and confirms it; "h" and a number holds it;
// "b" is the back key, "q" puts the game away.
struct TypedCommand {
    enum class Kind { Tap, Drag, DragBy, Turn, Type, Hold, Back, Quit, Empty, Unknown };
    TypedCommand() = default;
    TypedCommand(Kind kind, int first = 0, int second = 0) : kind(kind), first(first), second(second) {}

    Kind kind = Kind::Unknown;
    int first = 0;
    int second = 0;
    // DragBy: degrees clockwise from up and screen pixels; Turn: degrees.
    float angle = 0;
    float distance = 0;
    std::string text;
};

// A drag with no distance typed goes this far.
inline constexpr float kDragDistance = 200;
// A turn by "cw" or "ccw".
inline constexpr float kTurnDegrees = 30;

TypedCommand ParseTyped(std::string_view line);

// What the player may type, said after a line that did not read.
inline constexpr std::string_view kTypingHelp =
    "type a number to tap it, two numbers to drag one onto the other, d and a number with a direction "
    "(up, down-left, degrees) and a distance to drag it, r and a number with degrees (or cw, ccw) to "
    "turn it, t and a number with text to type into it, h and a number to hold it, b for back, q to put "
    "the game away";

}  // namespace engine::terminal
