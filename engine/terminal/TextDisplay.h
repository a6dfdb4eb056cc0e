#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/terminal/ScreenReading.h"

namespace engine::terminal {

// The screen as text: given each frame's reading, it prints the screen once it changed and held
// still for `settleFrames` frames (a line being typed out prints once it is whole), or after
// `longestFrames` of steady change. The reachable objects are numbered in screen order, and keep
// their numbers while the same ones stay on the screen; the numbers mean what the last printed
// screen showed. Escape codes (bold headings and numbers) only go to a terminal.
class TextDisplay {
public:
    struct Options {
        bool terminal = false;
        // Asked at each print, so a resized terminal wraps to its new width.
        std::function<int()> columns = [] { return 80; };
        int settleFrames = 6;
        int longestFrames = 60;
    };

    TextDisplay(std::ostream& out, Options options);

    void Frame(ScreenReading reading);
    // Prints the screen as it stands now if it differs from the last one printed, settled or not (a
    // paced game about to wait for a line after a timed wait).
    void Flush();
    // A short message of its own, between screens.
    void Say(std::string_view message);
    // The reachable object numbered `number` on the last printed screen; null when none.
    const Reachable* Numbered(int number) const;
    // What the last printed screen offers, by number from 1.
    const std::vector<Reachable>& numbered() const { return numbered_; }
    // Screens and messages printed so far, and whether the screen differs from the last one printed.
    int prints() const { return prints_; }
    bool changing() const { return !pending_.empty(); }

    // The screen as plain lines, unwrapped (what a change is told by).
    static std::string Render(const ScreenReading& reading);

private:
    void Print(const ScreenReading& reading);
    // The last printed numbering, when the reading offers the same objects.
    void KeepNumbers(ScreenReading& reading) const;
    void Prompt();

    std::ostream& out_;
    Options options_;
    std::string printed_;
    std::string pending_;
    ScreenReading pendingReading_;
    int steady_ = 0;
    int changing_ = 0;
    int prints_ = 0;
    std::vector<Reachable> numbered_;
};

}  // namespace engine::terminal
