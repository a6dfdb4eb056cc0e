#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One item. The item table holds one master per id; the bag holds copies.
struct Item {
    std::int32_t id = -1;
    // Uses left when positive; -1 never used up and empties the hand; -2 never used up, stays in hand.
    std::int32_t charges = 1;
    std::string itemName;
    std::string itemInformation;
    // Parallel lists: the item ids this one combines with, the result of each, the trigger after each.
    std::vector<std::string> compositeItem_id{""};
    std::vector<std::string> outputItem_id{""};
    std::vector<std::string> postTrigger_id{""};
    bool player_geted = false;
    bool player_using = false;
};
