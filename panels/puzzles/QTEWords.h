#pragma once

#include <string>

namespace engine {
class GameObject;
}

// What a person at the terminal reads for a quick-time target, which the phone tells only by its
// ring and its colour: whether to wait or to tap now. Empty for anything else, or a target not up.
std::string QTETargetWords(const engine::GameObject& object);
