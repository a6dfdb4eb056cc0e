#pragma once

#include <functional>

#include "engine/Math.h"

namespace engine {

class GameObject;

// The player's finger on the screen, through the real input road (input queue -> event system hit
// test -> handlers): every press, move and release is queued and followed by one frame, so a panel
// covering a control really blocks it. Positions are screen pixels. Serves test drivers and the
// autoplay driver alike; `stepFrame` advances the game by one frame.
class PointerGesture {
public:
    explicit PointerGesture(std::function<void()> stepFrame);

    // Puts the finger down; true when the press lands on `target` (or inside it), when one is given.
    // A point off the screen is refused: the finger stays up and false is returned.
    bool Press(Vector2 at, const GameObject* target = nullptr);
    // A move off the screen leaves the finger where it was (one frame passes all the same).
    void Move(Vector2 to);
    // Moves to `to` in `steps` even steps from where the finger is, a frame each.
    void MoveTo(Vector2 to, int steps);
    // Keeps the finger where it is for `frames` frames.
    void Hold(int frames);
    // Lifts the finger; nothing when it is not down.
    void Release();
    bool down() const { return down_; }
    Vector2 position() const { return at_; }

    // Press and release over the centre of `target`; true when the press landed on it (false, with
    // nothing pressed, when that centre is off the screen).
    bool Click(const GameObject& target);

    // The screen point at the centre of the object's rectangle (its position without one).
    static Vector2 CentreOf(const GameObject& object);
    // True when the topmost raycast target at `at` is `target` or lies inside it.
    static bool Lands(const GameObject& target, Vector2 at);

private:
    std::function<void()> stepFrame_;
    Vector2 at_;
    bool down_ = false;
};

}  // namespace engine
