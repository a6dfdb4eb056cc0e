#pragma once

#include <string>

namespace engine {
class GameObject;
}

// What a person at the terminal reads for a wall clock's hand, which the phone shows only by where it
// points: which hand it is and the hour or minute it points at. Empty for anything else.
std::string WallClockHandWords(const engine::GameObject& object);
