#include "engine/terminal/TouchSource.h"

namespace engine::terminal {

using Kind = InputEvent::Kind;

void TouchSource::Tap(Vector2 at) {
    steps_.push_back({{Kind::PointerDown, KeyCode::None, at}, kTapFrames - 1});
    steps_.push_back({{Kind::PointerUp, KeyCode::None, at}, 0});
}

void TouchSource::Drag(Vector2 from, Vector2 to) {
    steps_.push_back({{Kind::PointerDown, KeyCode::None, from}, 0});
    for (int i = 1; i <= kDragMoves; ++i)
        steps_.push_back(
            {{Kind::PointerMove, KeyCode::None, Vector2::Lerp(from, to, static_cast<float>(i) / kDragMoves)},
             0});
    steps_.push_back({{Kind::PointerUp, KeyCode::None, to}, 0});
}

void TouchSource::Hold(Vector2 at, int frames) {
    steps_.push_back({{Kind::PointerDown, KeyCode::None, at}, frames > 1 ? frames - 1 : 0});
    steps_.push_back({{Kind::PointerUp, KeyCode::None, at}, 0});
}

void TouchSource::Back() {
    steps_.push_back({{Kind::KeyDown, KeyCode::Escape, {}}, 0});
    steps_.push_back({{Kind::KeyUp, KeyCode::Escape, {}}, 0});
}

void TouchSource::Frame() {
    if (waiting_ > 0) {
        --waiting_;
        return;
    }
    if (steps_.empty()) return;
    const Step step = steps_.front();
    steps_.pop_front();
    Input::Queue(step.event);
    waiting_ = step.wait;
}

}  // namespace engine::terminal
