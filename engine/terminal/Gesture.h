#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"

namespace engine::terminal {

// Puts a typed command's gesture on the touch source, at the on-screen points of the controls it
// names (`first`, and `second` for a drag onto another). Returns what stops it ("is not on the
// screen"), or nothing when the gesture is under way. Only the finger's and the keyboard's commands
// are gestures; the rest are refused.
std::string Gesture(const TypedCommand& command, const GameObject* first, const GameObject* second,
                    TouchSource& touch, int holdFrames);

// True when a press at `at` would be on the screen.
bool OnTheScreen(Vector2 at);

}  // namespace engine::terminal
