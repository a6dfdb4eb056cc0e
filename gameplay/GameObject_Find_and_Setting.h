#pragma once

#include <string_view>

#include "engine/GameObject.h"

// A look-up by tag that nothing in the game calls.
struct GameObject_Find_and_Setting {
    // The first active object carrying `tag`, in tree order; none when no object does.
    static engine::GameObject* findwithtap(std::string_view tag);
};
