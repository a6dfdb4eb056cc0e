#pragma once

#include <string_view>
#include <vector>

#include "autoplay/BagHand.h"
#include "autoplay/SolverContext.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/terminal/Hands.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"

// The driver's hands are a person's: the terminal's gestures at on-screen points, run a frame at a
// time through the finger's frames.
namespace SolverTaps {

inline engine::terminal::Hands HandsOf(engine::PointerGesture& finger) {
    return engine::terminal::Hands([&finger] { finger.Hold(1); });
}

inline bool Click(engine::PointerGesture& finger, const engine::GameObject& target) {
    return HandsOf(finger).Tap(target);
}

inline bool Tap(const engine::Ref<engine::Button>& button, engine::PointerGesture& finger) {
    return button && Click(finger, *button->gameObject());
}

// Taps the field, types `text` on the keyboard and confirms it.
inline bool Type(const engine::Ref<engine::InputField>& field, std::string_view text,
                 engine::PointerGesture& finger) {
    return field && HandsOf(finger).Type(*field->gameObject(), text) && field->text() == text;
}

// Taps, for each digit of `code`, the key whose number is that digit; false when one is missing.
template <class Key>
bool TypeDigits(const std::vector<engine::Ref<Key>>& keys, std::string_view code,
                engine::PointerGesture& finger) {
    for (const char c : code) {
        const Key* found = nullptr;
        for (const auto& key : keys)
            if (key && key->number == c - '0') found = key.get();
        if (c < '0' || c > '9' || !found || !Tap(found->NumberButton, finger)) return false;
    }
    return true;
}

// Takes bag item `id` in hand, as the player picks it in the bag; false when it is not in the bag.
// Within a driver step the driver's own hold (which tells its transcript) does it.
inline bool HoldBagItem(int id, engine::PointerGesture& finger) {
    return SolverContext::CanHold() ? SolverContext::Hold(id) : BagHand::Hold(id, finger);
}

}  // namespace SolverTaps
