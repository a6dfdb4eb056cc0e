#pragma once

#include <optional>
#include <string>

#include "foundation/GameEnums.h"

struct Item;

// What two items combine into. Only the held item's lists are consulted: the item table lists both
// directions where both are wanted.
struct ItemComposite {
    // The trigger list of the last successful lookup; the bag fires it once the result has been shown.
    static inline std::string afterTriggerString;

    // The result ids (one, or several joined by ";") of using A_item on B_item; none when they do not
    // combine or the story has no combinations.
    static std::optional<std::string> Try_CompositeV2(Story story, const Item& A_item, const Item& B_item);
    static std::optional<std::string> Story01_CompositeV2(const Item& A_item, const Item& B_item);
};
