#pragma once

#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "foundation/Item.h"
#include "gameplay/GamePlay_Manager.h"

// The taps the puzzle solvers make, through the real hit test.
namespace SolverTaps {

inline bool Tap(const engine::Ref<engine::Button>& button, engine::PointerGesture& finger) {
    return button && finger.Click(*button->gameObject());
}

// Focuses the field with a tap, types `text` on the keyboard and ends the edit.
inline bool Type(const engine::Ref<engine::InputField>& field, std::string_view text,
                 engine::PointerGesture& finger) {
    if (!field || !finger.Click(*field->gameObject())) return false;
    field->Type(text);
    field->DeactivateInputField();
    return field->text() == text;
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
inline bool HoldBagItem(int id) {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host) return false;
    for (const auto& item : host->Player_Item_List)
        if (item && item->id == id) {
            host->SetGeted_Item(item);
            return true;
        }
    return false;
}

}  // namespace SolverTaps
