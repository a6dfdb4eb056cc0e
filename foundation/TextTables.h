#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "foundation/GameEnums.h"

// Where the key-text and tips look-ups find their tables. The data-file loader installs both (it reads
// each language's files once); until it does, every look-up misses.
struct TextTables {
    using KeyTexts = std::unordered_map<std::string, std::string>;
    using Tips = std::unordered_map<int, std::string>;

    // None when the language has no table.
    std::function<const KeyTexts*(Language)> keyTexts;
    std::function<const Tips*(Language, Story)> tips;
};
