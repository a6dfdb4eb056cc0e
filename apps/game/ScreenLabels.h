#pragma once

#include <string>

namespace engine {
class GameObject;
}

// What a person at the terminal reads for what the phone shows as a picture or a bare number: a bag
// slot's item and a scene object as the bag and scene tables name them, a quick-time target by its
// state, a clock's hand by where it points, else the key-text entry
// "ScreenName_" and the object's name, its first letter a capital ("ScreenName_SkipTicketButton"). An object
// named with a number at its end ("Branch12") may share one entry for its stem ("ScreenName_Branch"), whose
// "XXXX" reads the number. Empty when no table names it.
std::string ControlScreenName(const engine::GameObject& object);

// A panel's heading, from the key-text entry "ScreenPanel_" and the panel's name; empty without one.
std::string PanelScreenName(const engine::GameObject& panel);
