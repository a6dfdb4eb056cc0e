/*
 * Cuts text into views and joins them again, and reads integers strictly, with the lenient reader
 * trimming its input before handing it to the strict one.
 */
#include "base/TextFields.h"

#include <charconv>

namespace textfields {

// The fields point into `text`, so its characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        // After a trailing separator `start` equals the size, which substr still accepts: "a$"
        // ends with an empty field.
        start = at + 1;
    }
}

std::string Join(const std::vector<std::string_view>& parts, char separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

std::optional<std::int32_t> ReadInt(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes no plus sign, so one is dropped; "+-5" keeps its plus and fails instead of
    // reading as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return ReadDecimal(text);
}

std::optional<std::int32_t> ReadDecimal(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12a" yields 12 without an error; only the end
    // check rejects it.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace textfields
