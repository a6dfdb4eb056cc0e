#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace engine::terminal {

// Turns typed gestures into the input a finger, the keyboard and the back key make, one event a
// frame through the engine's input queue, so the event system's hit test decides what each press
// reaches. A gesture typed while another is under way follows it.
class TouchSource {
public:
    // Frames a finger rests between press and release, and the moves of a drag.
    static constexpr int kTapFrames = 1;
    static constexpr int kDragMoves = 8;
    // A turning finger goes round by at most this much a frame.
    static constexpr float kTurnStep = 12;

    void Tap(Vector2 at);
    void Drag(Vector2 from, Vector2 to, float rest = 0);
    // Down at `from`, through each of `through` in turn, up at the last after resting there `rest`
    // seconds of game time.
    void Drag(Vector2 from, const std::vector<Vector2>& through, float rest = 0);
    void Hold(Vector2 at, int frames);
    // Round `centre` at `radius`, starting to its right, by `degrees` (clockwise when positive).
    void Turn(Vector2 centre, float radius, float degrees);
    // A tap that focuses a field, the text typed on the keyboard, then its confirm.
    void Type(Vector2 field, std::string_view text);
    void Back();

    // Queues this frame's event, if any; call once before each frame.
    void Frame();
    bool busy() const { return !steps_.empty() || waiting_ > 0 || resting_ > 0; }

private:
    struct Step {
        InputEvent event;
        // Frames to let pass after this event before the next.
        int wait = 0;
        // Then game seconds to let pass, counted by the frames' own times.
        float rest = 0;
    };
    void Pointer(InputEvent::Kind kind, Vector2 at, int wait = 0);
    std::deque<Step> steps_;
    int waiting_ = 0;
    float resting_ = 0;
};

}  // namespace engine::terminal
