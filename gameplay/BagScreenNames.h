#pragma once

#include <string>

namespace engine {
class GameObject;
}

// What a person at the terminal reads for a bag slot, which the phone shows only as a picture:
// its item's name, marked when the item is in the hand. Empty for any other object.
std::string BagSlotName(const engine::GameObject& object);
