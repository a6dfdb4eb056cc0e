#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/TextForm.h"

// Reading values out of texts, and text carried as hexadecimal UTF-8 bytes ("61-62-63" is "abc").
// Number readers accept the whole text or give the caller's default, never a partial value.
struct StringExtension {
    // Optional white space, an optional sign, digits, optional white space; in range of the type.
    static std::int32_t ToInt32(std::string_view str, std::int32_t defVal);
    static std::int16_t ToInt16(std::string_view str, std::int16_t defVal);
    static std::int64_t ToInt64(std::string_view str, std::int64_t defVal);
    static std::uint8_t ToByte(std::string_view str, std::uint8_t defVal);
    // Also a point, an exponent and grouping commas in the integer digits.
    static float ToFloat(std::string_view str, float defVal);
    static double ToDouble(std::string_view str, double defVal);
    static bool ToBool(std::string_view str, bool defVal);
    static char ToChar(std::string_view str, char defVal);
    // "yyyy-MM-dd", "yyyy/MM/dd", optionally followed by " HH:mm[:ss]" (or "T" before the time);
    // MinValue when the text is none of these.
    static DateTime ToDateTime(std::string_view str);

    // Trims spaces and parentheses (and for four numbers the letters RGBA), splits at ",";
    // a malformed piece reads 0; too few pieces give the zero vector.
    static std::array<float, 2> ToVector2(std::string_view str);
    static std::array<float, 3> ToVector3(std::string_view str);
    static std::array<float, 4> ToVector4(std::string_view str);

    // The empty text passes through unchanged both ways.
    static std::string UTF8Encode(std::string_view s);
    // A malformed text gives the empty text; invalid UTF-8 bytes become U+FFFD.
    static std::string UTF8Decode(std::string_view s);
    static std::string TryUTF8Decode(std::string_view s, std::string_view _default);

    // Splits at any of `splits` and reads each piece with ToInt32 and `deault_value`.
    static std::vector<int> ToIntList(std::string_view str, std::span<const std::string_view> splits,
                                      int deault_value, bool removeEmptyEntries);
    static std::vector<int> ToIntArray(std::string_view str, std::span<const std::string_view> splits,
                                       int deault_value, bool removeEmptyEntries) {
        return ToIntList(str, splits, deault_value, removeEmptyEntries);
    }
    // Distinct numbers from ","-separated numbers and ranges a-b, in order of first appearance;
    // malformed items are skipped.
    static std::vector<int> ToIntList(std::string_view str);

    static std::string Base64Encode(std::string_view str);
    // None for a text that is not Base64.
    static std::optional<std::string> Base64Decode(std::string_view str);
    // 32 lower-case hexadecimal digits.
    static std::string MD5(std::string_view str);

    // Replaces "{0}", "{1}", ... by the text forms of the parameters.
    template <class... Args>
    static std::string Interpolate(std::string_view str, const Args&... parameters) {
        std::vector<std::string> texts{TextForm(parameters)...};
        return InterpolateTexts(str, texts);
    }
    static std::string InterpolateTexts(std::string_view str, std::span<const std::string> parameters);
    static std::string ReplaceAny(std::string_view str, std::span<const std::string_view> oldValues,
                                  std::string_view newValue);
    static bool ContainsAny(std::string_view str, std::span<const std::string_view> values);
    // A description text as shown: each "#" breaks the line; empty pieces before the first text add
    // no blank line at the top.
    static std::string HashLineBreaks(std::string_view str);

    // `str` read as a value of T: flags, characters, integers and decimals (default 0), texts, dates,
    // and an optional of any of these, for which "null" in any letter case reads as none.
    template <class T>
    static T StringToSpecificType(std::string_view str) {
        if constexpr (requires {
                          typename T::value_type;
                          requires std::is_same_v<T, std::optional<typename T::value_type>>;
                      }) {
            if (str.size() == 4 && (str[0] | 0x20) == 'n' && (str[1] | 0x20) == 'u' &&
                (str[2] | 0x20) == 'l' && (str[3] | 0x20) == 'l')
                return std::nullopt;
            return StringToSpecificType<typename T::value_type>(str);
        } else if constexpr (std::is_same_v<T, bool>) {
            return ToBool(str, false);
        } else if constexpr (std::is_same_v<T, char>) {
            return ToChar(str, '\0');
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            return ToByte(str, 0);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            return ToInt16(str, 0);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return ToInt32(str, 0);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return ToInt64(str, 0);
        } else if constexpr (std::is_same_v<T, float>) {
            return ToFloat(str, 0);
        } else if constexpr (std::is_same_v<T, double>) {
            return ToDouble(str, 0);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return ToDateTime(str);
        } else {
            static_assert(std::is_same_v<T, std::string>, "no text form for this type");
            return std::string(str);
        }
    }

    // The value named (exactly) or numbered by `str` in a caller-given name table.
    template <class E>
    static std::optional<E> ToEnum(std::string_view str,
                                   std::span<const std::pair<std::string_view, E>> names) {
        for (const auto& [name, value] : names)
            if (name == str) return value;
        auto number = ToInt64(str, INT64_MIN);
        if (number == INT64_MIN) return std::nullopt;
        for (const auto& [name, value] : names)
            if (static_cast<std::int64_t>(value) == number) return value;
        return std::nullopt;
    }
};
