#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers of the wire format.
namespace textfields {

// Splits at every `separator`, keeping empty fields: "a$$b" -> {"a", "", "b"}, "" -> {""}.
std::vector<std::string_view> Split(std::string_view text, char separator);

// Joins with `separator` between the parts.
std::string Join(const std::vector<std::string_view>& parts, char separator);

// A decimal 32-bit integer written plainly: digits with an optional leading "-", nothing around them;
// nothing for anything else (including a value out of range).
std::optional<std::int32_t> ReadDecimal(std::string_view text);

// A decimal 32-bit integer with an optional sign and surrounding blanks; nothing for anything else
// (including a value out of range).
std::optional<std::int32_t> ReadInt(std::string_view text);

// ReadInt, or `fallback` when the text is not a number: the lenient reading of envelope fields.
inline std::int32_t ReadIntOr(std::string_view text, std::int32_t fallback) {
    return ReadInt(text).value_or(fallback);
}

}  // namespace textfields
