#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/ui/PointerGesture.h"
#include "tests/support/EngineHarness.h"

namespace engine {
class GameObject;
}

namespace support {

// Plays the player's hands through the real input road (input queue -> event system hit test ->
// handlers), one frame per pointer event, so a panel covering a control really blocks it.
// Objects are named by path, as GameObject::Find takes them ("Canvas/Panel/OK").
class InputDriver {
public:
    explicit InputDriver(EngineHarness& harness);

    // Presses and releases over the centre of the object. True when the press landed on it (or
    // something inside it); false, with the press still made, when something else was on top or
    // the object was not found.
    bool click(std::string_view path);
    // Presses and releases the back key (Escape), a frame each.
    void pressBack();
    // Presses at `from`, moves to `to` in `moves` steps (a frame each) and releases there; screen
    // pixels. True when the press landed on the object at `path`.
    bool drag(std::string_view path, engine::Vector2 from, engine::Vector2 to, int moves = 5);
    // The same from the object's centre.
    bool drag(std::string_view path, engine::Vector2 to, int moves = 5);
    // Focuses the input field at `path`, types `text` and ends the edit.
    bool type(std::string_view path, std::string_view text);

    // The finger itself, for gestures of more steps (press, move, hold, release).
    engine::PointerGesture& finger() { return finger_; }

    // The screen point at the centre of the object's rectangle (its position without one).
    static engine::Vector2 centreOf(const engine::GameObject& object);
    static engine::GameObject* find(std::string_view path);

private:
    EngineHarness& harness_;
    engine::PointerGesture finger_;
};

}  // namespace support
