#pragma once

#include <deque>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace engine::terminal {

// Turns typed gestures into the input a finger and the back key make, one event a frame through
// the engine's input queue, so the event system's hit test decides what each press reaches. A
// gesture typed while another is under way follows it.
class TouchSource {
public:
    // Frames a finger rests between press and release, and the moves of a drag.
    static constexpr int kTapFrames = 1;
    static constexpr int kDragMoves = 8;

    void Tap(Vector2 at);
    void Drag(Vector2 from, Vector2 to);
    void Hold(Vector2 at, int frames);
    void Back();

    // Queues this frame's event, if any; call once before each frame.
    void Frame();
    bool busy() const { return !steps_.empty(); }

private:
    struct Step {
        InputEvent event;
        // Frames to let pass after this event before the next.
        int wait = 0;
    };
    std::deque<Step> steps_;
    int waiting_ = 0;
};

}  // namespace engine::terminal
