#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/InsertionOrderedMap.h"

// The short texts the gameplay host keeps in the saved play state: the bag, the changed location-view
// backgrounds and the answered chat choices. Writers and readers are pure; readers skip a malformed
// entry with a log line instead of guessing at it.
struct PlayStateStrings {
    // Bag entries (item id, charges), in bag order: "1003_2;1005_-1".
    using BagEntries = std::vector<std::pair<int, int>>;
    // Key (chapter, or side story) -> view index -> picture number: "1$0$5;1$2$7".
    using Backgrounds = InsertionOrderedMap<int, InsertionOrderedMap<int, int>>;
    // Chat part -> answers chosen, first choice first: "12%2_1;15%3".
    using Choices = InsertionOrderedMap<int, std::vector<int>>;

    static std::string BagItemString(const BagEntries& bag);
    static BagEntries ReadBagItemString(std::string_view text);

    static std::string SceneBackgroundString(const Backgrounds& table);
    static Backgrounds ReadSceneBackgroundString(std::string_view text);

    static std::string ChoiceSelectionString(const Choices& table);
    static Choices ReadChoiceSelectionString(std::string_view text);

    // A whole decimal integer with an optional sign and nothing else.
    static std::optional<int> StrictInt(std::string_view text);
};
