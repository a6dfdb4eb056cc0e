#include "engine/terminal/TouchSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Time.h"

namespace engine::terminal {

using Kind = InputEvent::Kind;

void TouchSource::Pointer(Kind kind, Vector2 at, int wait) {
    steps_.push_back({{kind, KeyCode::None, at, {}}, wait});
}

void TouchSource::Tap(Vector2 at) {
    Pointer(Kind::PointerDown, at, kTapFrames - 1);
    Pointer(Kind::PointerUp, at);
}

void TouchSource::Drag(Vector2 from, Vector2 to, float rest) { Drag(from, std::vector<Vector2>{to}, rest); }

void TouchSource::Drag(Vector2 from, const std::vector<Vector2>& through, float rest) {
    Pointer(Kind::PointerDown, from);
    Vector2 at = from;
    for (const Vector2 next : through) {
        for (int i = 1; i <= kDragMoves; ++i)
            Pointer(Kind::PointerMove, Vector2::Lerp(at, next, static_cast<float>(i) / kDragMoves));
        at = next;
    }
    steps_.back().rest = std::max(rest, 0.0f);
    Pointer(Kind::PointerUp, at);
}

void TouchSource::Hold(Vector2 at, int frames) {
    Pointer(Kind::PointerDown, at, frames > 1 ? frames - 1 : 0);
    Pointer(Kind::PointerUp, at);
}

void TouchSource::Turn(Vector2 centre, float radius, float degrees) {
    const int moves = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / kTurnStep)));
    auto at = [&](float turned) { return centre + math::rotate({radius, 0}, -turned); };
    Pointer(Kind::PointerDown, at(0));
    for (int i = 1; i <= moves; ++i) Pointer(Kind::PointerMove, at(degrees * static_cast<float>(i) / moves));
    Pointer(Kind::PointerUp, at(degrees));
}

void TouchSource::Type(Vector2 field, std::string_view text) {
    Tap(field);
    steps_.push_back({{Kind::Text, KeyCode::None, {}, std::string(text) + "\n"}, 0});
}

void TouchSource::Back() {
    steps_.push_back({{Kind::KeyDown, KeyCode::Escape, {}, {}}, 0});
    steps_.push_back({{Kind::KeyUp, KeyCode::Escape, {}, {}}, 0});
}

void TouchSource::Frame() {
    if (waiting_ > 0) {
        --waiting_;
        return;
    }
    // The frame just run counts towards a rest; a frame that ran no time still counts a little, so
    // a rest always ends.
    if (resting_ > 0) {
        resting_ -= std::max(Time::unscaledDeltaTime(), 1e-3f);
        if (resting_ > 1e-4f) return;
        resting_ = 0;
    }
    if (steps_.empty()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    waiting_ = step.wait;
    resting_ = step.rest;
    Input::Queue(std::move(step.event));
}

}  // namespace engine::terminal
