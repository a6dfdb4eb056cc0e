#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Rules.h"

namespace server {

// The record texts a client sends at a branch end, read whole: any malformed entry or a branch the
// story does not have refuses the text, so nothing of it is stored.

// branch "^" name ";" points pairs joined by "_", entries joined by "%"; per branch, the pairs text.
std::optional<std::vector<std::pair<int, std::string>>> readFavourability(const StoryRule& story,
                                                                          std::string_view text);
// branch ";" cash, entries joined by "%"; per branch, the cash.
std::optional<std::vector<std::pair<int, int>>> readWallet(const StoryRule& story, std::string_view text);
// part "%" answers joined by "_", parts joined by ";".
bool isChoiceText(std::string_view text);
// branch ";" value: the branch's fork the value's tens name (10 to 19 fork 0, 20 to 29 fork 1, ...),
// and the value.
struct ForkValue {
    int branch = 0;
    int fork = 0;
    int value = 0;
};
std::optional<ForkValue> readForkValue(const StoryRule& story, std::string_view text);

}  // namespace server
