#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::terminal {

// One line the player typed: a number taps what it names; two numbers drag from the first onto the
// second; "d" drags a control onto another, or in a direction ("up", "down-left", or degrees
// clockwise from up) for a distance, and on in further directions for further distances without
// letting go ("d 3 down 100 right 300"), and "rest" and seconds after it keeps the finger still there that
// long before it lifts ("d 3 right 100 rest 2"); "r" turns a control round by degrees (clockwise when
// positive, or "cw", "ccw"); "t" taps a field, types the rest of the line and confirms it; "h" and a number
// holds it; "w" and seconds lets the game run on that long before the next line, alone or after any other
// line ("3 w 0.3" taps 3 and waits a third of a second; after text it ends the text); "b" is the back key,
// "q" puts the game away.
struct TypedCommand {
    enum class Kind { Tap, Drag, DragBy, Turn, Type, Hold, Wait, Back, Quit, Empty, Unknown };
    TypedCommand() = default;
    TypedCommand(Kind kind, int first = 0, int second = 0) : kind(kind), first(first), second(second) {}

    Kind kind = Kind::Unknown;
    int first = 0;
    int second = 0;
    // DragBy: degrees clockwise from up and screen pixels; Turn: degrees.
    float angle = 0;
    float distance = 0;
    // DragBy: the legs after the first, each on from where the last ended.
    struct Leg {
        float angle = 0;
        float distance = 0;
    };
    std::vector<Leg> then;
    // Drag, DragBy: seconds of game time the finger rests at the end before it lifts.
    float rest = 0;
    // Seconds to wait before the next line (0: as the clock waits anyway).
    float seconds = 0;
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
    "(up, down-left, degrees) and a distance to drag it (more directions and distances drag on; rest and seconds after them keep the "
    "finger still there that long), r and a number with degrees (or cw, ccw) to "
    "turn it, t and a number with text to type into it, h and a number to hold it, w and seconds (alone or after a line) to wait, b for back, q to put "
    "the game away";

}  // namespace engine::terminal
