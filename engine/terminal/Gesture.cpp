/*
 * Checks that a command's control exists, is shown and lies on the screen, then hands one gesture
 * to the touch source. The returned text is the first check that failed; empty means the gesture
 * was handed over. No frames run here, so the caller steps the touch source until it is idle.
 */
#include "engine/terminal/Gesture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/terminal/ScreenReading.h"

namespace engine::terminal {
namespace {

Vector2 OntoTheScreen(Vector2 at) {
    return {std::clamp(at.x, 0.0f, static_cast<float>(Screen::width())),
            std::clamp(at.y, 0.0f, static_cast<float>(Screen::height()))};
}

// Degrees clockwise from up, as screen pixels (y grows upwards).
Vector2 Way(float degrees, float distance) {
    const float r = degrees * math::kDegToRad;
    // Angle 0 is up and 90 is right, so sine gives x and cosine y: Way(90, 50) is about (50, 0).
    return {std::sin(r) * distance, std::cos(r) * distance};
}

}  // namespace

bool OnTheScreen(Vector2 at) {
    return at.x >= 0 && at.y >= 0 && at.x <= static_cast<float>(Screen::width()) &&
           at.y <= static_cast<float>(Screen::height());
}

std::string Gesture(const TypedCommand& command, const GameObject* first, const GameObject* second,
                    TouchSource& touch, int holdFrames) {
    using Kind = TypedCommand::Kind;
    if (!first) return "nothing to press";
    if (!first->activeInHierarchy()) return "it is not shown";
    const Vector2 at = VisiblePoint(*first);
    if (!OnTheScreen(at)) return "it is off the screen";
    switch (command.kind) {
        case Kind::Tap: touch.Tap(at); break;
        case Kind::Hold: touch.Hold(at, holdFrames); break;
        case Kind::Drag:
            if (!second) return "nothing to drag onto";
            if (!OnTheScreen(VisiblePoint(*second))) return "where it goes is off the screen";
            touch.Drag(at, VisiblePoint(*second), command.rest);
            break;
        case Kind::DragBy: {
            // Each leg starts from the clamped end of the one before: on a screen 100 wide, from x
            // = 80, 50 to the right stops at 100, and 30 back to the left ends at 70.
            std::vector<Vector2> through{OntoTheScreen(at + Way(command.angle, command.distance))};
            for (const TypedCommand::Leg& leg : command.then)
                through.push_back(OntoTheScreen(through.back() + Way(leg.angle, leg.distance)));
            touch.Drag(at, through, command.rest);
            break;
        }
        case Kind::Turn: {
            // Round the control's centre, well inside it, so the press lands on it.
            const Rect r = SpotRect(*first);
            // A 200 by 80 control gives a radius of 20; one of 12 by 12 would give 3 and is held
            // at 4.
            const float radius = std::max(4.0f, std::min(r.width, r.height) / 4);
            touch.Turn(PressPoint(*first), radius, command.angle);
            break;
        }
        case Kind::Type: touch.Type(at, command.text); break;
        default: return "not a gesture";
    }
    return {};
}

}  // namespace engine::terminal
