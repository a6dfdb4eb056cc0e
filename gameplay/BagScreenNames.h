#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// What a person at the terminal reads for a bag slot, which the phone shows only as a picture:
// its item's name, marked when the item is in the hand ("empty slot" without one). Empty for any
// other object.
std::string BagSlotName(const engine::GameObject& object);

// What a person at the terminal reads for a picture the game shows: a bag slot as above, a scene
// object by its name in the key-text table ("SceneObject_" and its scene item id, "SideStoryObject_"
// in a side story). Empty for anything else, or a scene object the table does not name.
std::string PictureName(const engine::GameObject& object);

// What came into the bag and what left it since the last look, one line each ("into the bag:
// Brass key", "out of the bag: Brass key"); the bag at the first look is where it starts.
class BagNews {
public:
    std::vector<std::string> operator()();

private:
    struct Held {
        int id;
        std::string name;
    };
    std::vector<Held> bag_;
    bool looked_ = false;
};
