/*
 * Plays gestures from code by building a typed command for each and passing it through Do, which
 * starts it and steps frames until the touch source is idle. The calls block for the whole
 * gesture, and stepFrame_ is what moves the game on meanwhile. Back goes straight to the touch
 * source, with no target and no refusal.
 */
#include "engine/terminal/Hands.h"

#include <cmath>

#include "engine/terminal/Gesture.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/ui/PointerGesture.h"

namespace engine::terminal {

bool Hands::Do(const TypedCommand& command, const GameObject& first, const GameObject* second,
               int holdFrames) {
    const Vector2 at = VisiblePoint(first);
    refusal_ = Gesture(command, &first, second, touch_, holdFrames);
    if (!refusal_.empty()) return false;
    // Asked before any frame runs, since the gesture itself may move, hide or destroy the control.
    const bool lands = PointerGesture::Lands(first, at);
    Finish();
    return lands;
}

void Hands::Finish() {
    while (touch_.busy()) {
        touch_.Frame();
        stepFrame_();
    }
}

bool Hands::Tap(const GameObject& target) { return Do({TypedCommand::Kind::Tap}, target); }

bool Hands::Hold(const GameObject& target, int frames) {
    return Do({TypedCommand::Kind::Hold}, target, nullptr, frames);
}

bool Hands::Drag(const GameObject& from, const GameObject& onto, float rest) {
    TypedCommand command{TypedCommand::Kind::Drag};
    command.rest = rest;
    return Do(command, from, &onto);
}

bool Hands::DragBy(const GameObject& from, float degrees, float distance, float rest) {
    TypedCommand command{TypedCommand::Kind::DragBy};
    command.angle = degrees;
    command.distance = distance;
    command.rest = rest;
    return Do(command, from);
}

bool Hands::DragThrough(const GameObject& from, const std::vector<Vector2>& through, float rest) {
    if (through.empty()) return Tap(from);
    std::vector<TypedCommand::Leg> legs;
    Vector2 at = VisiblePoint(from);
    for (const Vector2 next : through) {
        const Vector2 way = next - at;
        // atan2 takes x first to give degrees clockwise from up: a way of (30, 0) becomes 90
        // degrees and 30 pixels. Steps of half a pixel or less make no leg.
        if (way.magnitude() > 0.5f)
            legs.push_back({std::atan2(way.x, way.y) / math::kDegToRad, way.magnitude()});
        at = next;
    }
    // front() below needs at least one leg; with none the finger stays put, which is a hold of one
    // frame.
    if (legs.empty()) return Hold(from, 1);
    TypedCommand command{TypedCommand::Kind::DragBy};
    command.angle = legs.front().angle;
    command.distance = legs.front().distance;
    command.then.assign(legs.begin() + 1, legs.end());
    command.rest = rest;
    return Do(command, from);
}

bool Hands::Turn(const GameObject& target, float degrees) {
    TypedCommand command{TypedCommand::Kind::Turn};
    command.angle = degrees;
    return Do(command, target);
}

bool Hands::Type(const GameObject& field, std::string_view text) {
    TypedCommand command{TypedCommand::Kind::Type};
    command.text = std::string(text);
    return Do(command, field);
}

void Hands::Back() {
    touch_.Back();
    Finish();
}

}  // namespace engine::terminal
