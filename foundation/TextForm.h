/*
 * Turns one value into text by a branch chosen at compile time: the first test that fits wins, and
 * a type that fits none needs its own ToString().
 */
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

// The plain text form of a value, as logs and joined lists write it.
template <class T>
std::string TextForm(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        // bool and char are integral types too, so they are tested before the integer branch;
        // otherwise true would read "1".
        return value ? "True" : "False";
    } else if constexpr (std::same_as<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        char buffer[64];
        // Writes the shortest digits that read back as the same value, so 0.1f gives "0.1".
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc{} ? std::string(buffer, end) : std::string("NaN");
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return value.ToString();
    }
}
