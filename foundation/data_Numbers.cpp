#include "foundation/data_Numbers.h"

#include <cstdint>
#include <limits>

#include "foundation/StringExtension.h"

namespace data_numbers {

std::int32_t Lenient(std::string_view text) { return Strict(text).value_or(0); }

std::optional<std::int32_t> Strict(std::string_view text) {
    // Two different defaults tell a real value from a failed read.
    if (text == "0") return 0;  // the commonest value, which the reads below would read twice
    const std::int32_t a = StringExtension::ToInt32(text, 0);
    if (a != 0) return a;
    if (StringExtension::ToInt32(text, 1) == 0) return 0;
    return std::nullopt;
}

}  // namespace data_numbers
