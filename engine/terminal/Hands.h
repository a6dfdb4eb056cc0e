#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"

namespace engine::terminal {

// A person's hands for a program that plays: each gesture is a typed command's, put on the same
// touch source at the same on-screen points, and runs to its end a frame at a time. A gesture is
// refused (false) when its control is off the screen; a press says whether it landed on the
// control (or inside it), as a person sees whether the finger hit.
class Hands {
public:
    static constexpr int kHoldFrames = 60;

    explicit Hands(std::function<void()> stepFrame) : stepFrame_(std::move(stepFrame)) {}

    bool Tap(const GameObject& target);
    bool Hold(const GameObject& target, int frames = kHoldFrames);
    // Each drag may rest `rest` seconds of game time at its end before the finger lifts.
    bool Drag(const GameObject& from, const GameObject& onto, float rest = 0);
    // A drag `distance` pixels from the control's centre, `degrees` clockwise from up.
    bool DragBy(const GameObject& from, float degrees, float distance, float rest = 0);
    // A drag from the control through each screen point in turn, typed as the ways and lengths from
    // one to the next.
    bool DragThrough(const GameObject& from, const std::vector<Vector2>& through, float rest = 0);
    // A finger round the control's centre by `degrees`, clockwise when positive.
    bool Turn(const GameObject& target, float degrees);
    // Taps the field, types `text` and confirms it.
    bool Type(const GameObject& field, std::string_view text);
    void Back();

    // Why the last refused gesture was refused.
    const std::string& refusal() const { return refusal_; }

private:
    bool Do(const TypedCommand& command, const GameObject& first, const GameObject* second = nullptr,
            int holdFrames = 1);
    void Finish();

    std::function<void()> stepFrame_;
    TouchSource touch_;
    std::string refusal_;
};

}  // namespace engine::terminal
