#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/terminal/ScreenReading.h"

namespace engine::terminal {

// A person plays the running game in a terminal: the engine runs in real time at `fps`, the screen
// is printed as text whenever it changes, and typed lines become taps, drags, holds and the back
// key. Returns why it ended: "q" typed, the end of input, the game quit, or a stop asked.
struct TerminalPlay {
    // Advances the game by one frame.
    std::function<void()> stepFrame;
    int fps = 30;
    // Asked each frame; true ends the play (the process was told to stop).
    std::function<bool()> stopRequested;
    int inputFd = 0;
    int outputFd = 1;
    std::ostream* out = nullptr;
    // Seconds a typed hold keeps the finger down.
    float holdSeconds = 2.0f;
    // The game's names for what it shows as pictures or bare numbers, and for its panels.
    ScreenNames nameOf;
    ScreenNames panelNameOf;
    // What the game says of its screen beyond texts and controls (a light, a chase).
    ScreenNotesOf notesOf;
    // Asked each frame: what the game tells in a line of its own (an item taken or used up).
    std::function<std::vector<std::string>()> news;
    // The clock waits for the player instead of running in real time: frames run as fast as they
    // can until the screen has held still `stillSeconds` of game time with nothing under way (or
    // `longestSeconds` passed since the last line), or for the wait the line typed ("3 w 0.3"), then
    // the game waits for one typed line. The same lines then play the same way every time. An empty
    // line lets the game run on.
    bool paced = false;
    float stillSeconds = 3.0f;
    float longestSeconds = 30.0f;
    // Asked before a paced wait: true while the game waits on something outside (a server's
    // reply), which the game runs on for.
    std::function<bool()> waitingOutside;

    std::string Run();
};

}  // namespace engine::terminal
