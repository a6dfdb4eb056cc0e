#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers in the game's data files: an optionally signed decimal 32-bit integer, white space around it
// allowed.
namespace data_numbers {

// Anything else reads 0.
std::int32_t Lenient(std::string_view text);
// Anything else is none: the file is malformed.
std::optional<std::int32_t> Strict(std::string_view text);

}  // namespace data_numbers
