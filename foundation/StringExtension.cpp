/*
 * Converts text to numbers, dates, vectors and lists, and handles hex text, Base64, MD5 and simple
 * substitution. The public number conversions share two strict parsers that return nothing on bad
 * or out-of-range input, which the wrappers turn into the caller's default. Vectors and lists are
 * cut into pieces first and each piece goes through those same parsers. Nothing here keeps state
 * between calls, so the methods can be called in any order.
 */
#include "foundation/StringExtension.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Covers the space and the ASCII controls from tab to carriage return, whatever the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Collects the digits in an unsigned 64-bit magnitude and compares it with the range of `Int` at
// the end, so one body serves every width. White space may surround the number but not follow the
// sign.
template <class Int>
std::optional<Int> ParseInteger(std::string_view str) {
    auto s = TrimSpace(str);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // The test for magnitude * 10 + digit passing the 64-bit maximum, rearranged so that the
        // test itself cannot wrap.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    using Limits = std::numeric_limits<Int>;
    if (negative) {
        // For an unsigned target this stays 0, so "-0" reads as 0 and "-1" is refused.
        std::uint64_t lowest = 0;
        // The size of the lowest value, found without negating that value, which would overflow
        // for 64 bits. For 32 bits: -(-2147483648 + 1) + 1 = 2147483648.
        if constexpr (std::is_signed_v<Int>)
            lowest = static_cast<std::uint64_t>(-(static_cast<std::int64_t>(Limits::lowest()) + 1)) + 1;
        if (magnitude > lowest) return std::nullopt;
        // Zero leaves here because the next line subtracts 1 from the unsigned magnitude, which
        // would wrap.
        if (magnitude == 0) return Int{0};
        // Negates magnitude - 1 and then takes off the last 1, as 9223372036854775808 itself does
        // not fit a signed 64-bit number.
        return static_cast<Int>(-static_cast<std::int64_t>(magnitude - 1) - 1);
    }
    if (magnitude > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
    return static_cast<Int>(magnitude);
}

// Checks the decimal form and rewrites it without white space and grouping commas.
std::optional<std::string> CanonicalDecimal(std::string_view str) {
    auto s = TrimSpace(str);
    std::string out;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // A plus sign is dropped because std::from_chars accepts only a leading minus.
        if (s[i] == '-') out += '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            out += s[i];
            ++digits;
        } else if (s[i] == ',' && digits > 0) {
            // Commas are skipped anywhere after the first digit of the whole part, without
            // checking the group size: "1,234.5" becomes "1234.5" and "1,2" becomes "12".
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        out += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            out += s[i];
            ++digits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not. Words
    // such as "inf" and "nan" stop here too.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent mark is written in lower case, whichever was read; ParseDecimal searches
        // for that form.
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
        std::size_t expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits) out += s[i];
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over, such as a unit or a second point, refuses the whole text.
    if (i != s.size()) return std::nullopt;
    return out;
}

// Parses in a wider type so that only values beyond the target's range are refused; values too small
// to hold become zero.
template <class Target, class Wide>
std::optional<Target> ParseDecimal(std::string_view str) {
    auto text = CanonicalDecimal(str);
    if (!text) return std::nullopt;
    Wide value{};
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (end != text->data() + text->size()) return std::nullopt;
    // from_chars reports too large and too small alike, so the sign of the exponent decides. For
    // ToFloat, which reads through double, "1e400" is refused while "1e-400" gives 0 and "-1e-400"
    // gives negative zero.
    if (ec == std::errc::result_out_of_range) {
        auto e = text->find('e');
        bool tiny = e != std::string::npos && text->compare(e + 1, 1, "-") == 0;
        if (!tiny) return std::nullopt;
        return text->front() == '-' ? -Target{0} : Target{0};
    }
    if (ec != std::errc{}) return std::nullopt;
    // Checked before the cast, which is undefined for values outside the target's range: "1e39"
    // fits a double but not a float, so ToFloat refuses it.
    if (std::fabs(value) > static_cast<Wide>(std::numeric_limits<Target>::max())) return std::nullopt;
    return static_cast<Target>(value);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads bytes joined by '-', as UTF8Encode writes them, in either letter case. A piece may have
// one digit or leading zeros: "A" is 10 and "0041" is 65.
std::optional<std::string> HexToBytes(std::string_view s) {
    std::string bytes;
    std::size_t start = 0;
    while (true) {
        auto end = s.find('-', start);
        auto piece = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Refuses an empty text as well as a leading, trailing or doubled dash.
        if (piece.empty()) return std::nullopt;
        unsigned value = 0;
        for (char c : piece) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Tested after each digit, so a long piece is refused before `value` can overflow.
            if (value > 0xFF) return std::nullopt;
        }
        bytes += static_cast<char>(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return bytes;
}

// Keeps valid UTF-8 and puts U+FFFD in place of each maximal invalid part.
std::string SanitiseUtf8(std::string_view in) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    while (i < in.size()) {
        unsigned char b = byte(i);
        std::size_t length = 0;
        // The range allowed for the second byte. Some lead bytes narrow it below: 0xE0 and 0xF0 to
        // rule out overlong forms, 0xED to rule out surrogates, 0xF4 to stay within U+10FFFF.
        // Later bytes use the full 0x80 to 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // A stray continuation byte, or one that cannot start any character, is replaced by
            // itself.
            out += kReplacement;
            ++i;
            continue;
        }
        // `k` counts the bytes that fit, the lead byte included, so it is at least 1 and the outer
        // loop always moves on.
        std::size_t k = 1;
        for (; k < length && i + k < in.size(); ++k) {
            unsigned char c = byte(i + k);
            unsigned char low = k == 1 ? lo : 0x80, high = k == 1 ? hi : 0xBF;
            if (c < low || c > high) break;
        }
        if (k == length) {
            out.append(in.substr(i, length));
        } else {
            out += kReplacement;
        }
        // The byte that did not fit is not consumed but read again as a possible start: E4 BD 41
        // gives one U+FFFD and then "A".
        i += k;
    }
    return out;
}

// Only bad hex gives nothing; bytes that are not valid UTF-8 are repaired instead.
std::optional<std::string> DecodeHexText(std::string_view s) {
    auto bytes = HexToBytes(s);
    if (!bytes) return std::nullopt;
    return SanitiseUtf8(*bytes);
}

std::string_view TrimChars(std::string_view s, std::string_view chars) {
    while (!s.empty() && chars.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// `trimmed` is a set of characters taken off both ends, not a prefix. Commas separate the
// components, so they cannot group digits here.
template <std::size_t N>
std::array<float, N> ReadVector(std::string_view str, std::string_view trimmed) {
    std::array<float, N> result{};
    auto s = TrimChars(str, trimmed);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        auto end = s.find(',', start);
        pieces.push_back(
            s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Too few components give all zeros, not a partly filled vector; components beyond N are
    // ignored.
    if (pieces.size() < N) return result;
    // A component that cannot be read becomes 0 on its own: "(1, x, 3)" gives 1, 0, 3.
    for (std::size_t k = 0; k < N; ++k) result[k] = StringExtension::ToFloat(TrimChars(pieces[k], " "), 0.0f);
    return result;
}

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// The default covers malformed and out-of-range text alike: "2147483648" gives `defVal`, not a
// clipped or wrapped value.
std::int32_t StringExtension::ToInt32(std::string_view str, std::int32_t defVal) {
    return ParseInteger<std::int32_t>(str).value_or(defVal);
}
std::int16_t StringExtension::ToInt16(std::string_view str, std::int16_t defVal) {
    return ParseInteger<std::int16_t>(str).value_or(defVal);
}
std::int64_t StringExtension::ToInt64(std::string_view str, std::int64_t defVal) {
    return ParseInteger<std::int64_t>(str).value_or(defVal);
}
// "256" and "-1" both give the default.
std::uint8_t StringExtension::ToByte(std::string_view str, std::uint8_t defVal) {
    return ParseInteger<std::uint8_t>(str).value_or(defVal);
}
float StringExtension::ToFloat(std::string_view str, float defVal) {
    return ParseDecimal<float, double>(str).value_or(defVal);
}
double StringExtension::ToDouble(std::string_view str, double defVal) {
    return ParseDecimal<double, long double>(str).value_or(defVal);
}

bool StringExtension::ToBool(std::string_view str, bool defVal) {
    auto s = TrimSpace(str);
    // Only the first argument is lowered, so the second has to be in lower case already.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == y;
               });
    };
    if (equalsNoCase(s, "true")) return true;
    if (equalsNoCase(s, "false")) return false;
    // "1" and "0" are not taken as truth values and end here.
    return defVal;
}

// Counts bytes and does not trim: " " gives a space, while a character of several UTF-8 bytes
// gives the default.
char StringExtension::ToChar(std::string_view str, char defVal) { return str.size() == 1 ? str[0] : defVal; }

// Accepts year-month-day with an optional time, such as "2024-3-5" or "2024/03/05T07:08:09";
// whatever departs from that form gives MinValue.
DateTime StringExtension::ToDateTime(std::string_view str) {
    auto s = TrimSpace(str);
    int parts[6] = {0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    // Takes at most `maxDigits` digits and moves `i` past them. A longer number leaves its extra
    // digits behind, where the next expected separator fails.
    auto number = [&](std::size_t minDigits, std::size_t maxDigits, int& out) {
        std::size_t startAt = i;
        int value = 0;
        while (i < s.size() && IsDigit(s[i]) && i - startAt < maxDigits) value = value * 10 + (s[i++] - '0');
        out = value;
        return i - startAt >= minDigits;
    };
    // Moves on only when the character matches, so a failed call can be followed by a try for
    // another one.
    auto expect = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
    if (!number(4, 4, parts[0])) return DateTime::MinValue;
    char dateSep = i < s.size() ? s[i] : '\0';
    if (dateSep != '-' && dateSep != '/') return DateTime::MinValue;
    // The second separator has to equal the first: "2024-3/5" is refused.
    if (!expect(dateSep) || !number(1, 2, parts[1]) || !expect(dateSep) || !number(1, 2, parts[2]))
        return DateTime::MinValue;
    if (i < s.size()) {
        if (!expect(' ') && !expect('T')) return DateTime::MinValue;
        if (!number(1, 2, parts[3]) || !expect(':') || !number(2, 2, parts[4])) return DateTime::MinValue;
        // Seconds may be left out and then stay 0, but a colon after the minutes has to be
        // followed by two digits.
        if (expect(':') && !number(2, 2, parts[5])) return DateTime::MinValue;
        if (i != s.size()) return DateTime::MinValue;
    }
    // So far only the digit counts were checked; month 13 gets this far, and an empty result
    // becomes MinValue.
    return DateTime::TryFromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5])
        .value_or(DateTime::MinValue);
}

std::array<float, 2> StringExtension::ToVector2(std::string_view str) { return ReadVector<2>(str, " ()"); }
std::array<float, 3> StringExtension::ToVector3(std::string_view str) { return ReadVector<3>(str, " ()"); }
std::array<float, 4> StringExtension::ToVector4(std::string_view str) {
    // The letters belong to the trimmed set, so "RGBA(1, 0.5, 0, 1)" loses its prefix along with
    // the brackets.
    return ReadVector<4>(str, " ()RGBA");
}

// Writes each byte as two upper-case hex digits with dashes between: the bytes C3 A9 become
// "C3-A9".
std::string StringExtension::UTF8Encode(std::string_view s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (std::size_t k = 0; k < s.size(); ++k) {
        auto b = static_cast<unsigned char>(s[k]);
        if (k > 0) out += '-';
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

std::string StringExtension::UTF8Decode(std::string_view s) {
    // Handled apart because the hex reader refuses an empty text. Here both cases end as an empty
    // string; in TryUTF8Decode an empty text stays empty and only bad hex gives the default.
    if (s.empty()) return std::string(s);
    return DecodeHexText(s).value_or(std::string());
}

std::string StringExtension::TryUTF8Decode(std::string_view s, std::string_view _default) {
    if (s.empty()) return std::string(s);
    return DecodeHexText(s).value_or(std::string(_default));
}

std::vector<int> StringExtension::ToIntList(std::string_view str, std::span<const std::string_view> splits,
                                            int deault_value, bool removeEmptyEntries) {
    std::vector<int> out;
    std::size_t start = 0;
    while (true) {
        std::size_t best = std::string_view::npos, bestLength = 0;
        for (auto split : splits) {
            // An empty separator would match at `start` each time and the loop would never
            // advance.
            if (split.empty()) continue;
            auto at = str.find(split, start);
            // A separator that is not found gives npos, the largest value, and so never wins. At
            // equal positions the one listed first wins, even if a later one is longer.
            if (at < best) best = at, bestLength = split.size();
        }
        auto piece =
            str.substr(start, best == std::string_view::npos ? std::string_view::npos : best - start);
        // An empty piece that is kept reads as the default, just like an unreadable one.
        if (!(removeEmptyEntries && piece.empty())) out.push_back(ToInt32(piece, deault_value));
        if (best == std::string_view::npos) break;
        start = best + bestLength;
    }
    return out;
}

// Reads comma-separated numbers and ranges into distinct values in order of first appearance:
// "1-3,5,2" gives 1, 2, 3, 5. Items that cannot be read are skipped.
std::vector<int> StringExtension::ToIntList(std::string_view str) {
    std::vector<int> out;
    auto add = [&](int v) {
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    };
    std::size_t start = 0;
    while (start <= str.size()) {
        auto end = str.find(',', start);
        auto item = TrimSpace(
            str.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // One past the end stops the loop after the last item; the end itself would still pass its
        // condition.
        start = end == std::string_view::npos ? str.size() + 1 : end + 1;
        if (item.empty()) continue;
        if (auto single = ParseInteger<int>(item)) {
            add(*single);
            continue;
        }
        // Searching from the second character leaves a leading minus to the number: "-3--1" splits
        // into -3 and -1.
        auto dash = item.find('-', 1);
        if (dash == std::string_view::npos) continue;
        auto a = ParseInteger<int>(item.substr(0, dash));
        auto b = ParseInteger<int>(item.substr(dash + 1));
        if (!a || !b) continue;
        // The wider counter can step past the largest int, so a range ending there still finishes.
        // A reversed range such as "5-3" adds nothing.
        for (long long v = *a; v <= *b; ++v) add(static_cast<int>(v));
    }
    return out;
}

std::string StringExtension::Base64Encode(std::string_view str) {
    std::string out;
    std::size_t k = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(str[at])); };
    // Adding to `k` avoids size() - 2, which would wrap for texts shorter than two bytes. Three
    // bytes become four characters: "Man" gives "TWFu".
    for (; k + 2 < str.size(); k += 3) {
        unsigned n = byte(k) << 16 | byte(k + 1) << 8 | byte(k + 2);
        for (int shift : {18, 12, 6, 0}) out += kBase64[(n >> shift) & 63];
    }
    // One byte left gives two characters and two pads, "M" to "TQ=="; two bytes give three
    // characters and one pad, "Ma" to "TWE=".
    if (str.size() - k == 1) {
        unsigned n = byte(k) << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (str.size() - k == 2) {
        unsigned n = byte(k) << 16 | byte(k + 1) << 8;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> StringExtension::Base64Decode(std::string_view str) {
    std::string clean;
    for (char c : str)
        if (!IsSpace(c)) clean += c;
    // Padding is required, as the length without white space has to be a multiple of four. An
    // empty text passes and decodes to an empty string.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t k = 0; k < clean.size(); k += 4) {
        unsigned n = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = clean[k + j];
            unsigned v = 0;
            if (c == '=') {
                // A pad may stand only in the third or fourth place of the last group.
                if (k + 4 != clean.size() || j < 2) return std::nullopt;
                ++padding;
            } else {
                if (padding > 0) return std::nullopt;
                auto at = kBase64.find(c);
                if (at == std::string_view::npos) return std::nullopt;
                v = static_cast<unsigned>(at);
            }
            n = n << 6 | v;
        }
        // Each pad drops one byte of the group. The spare bits are not checked, so "TQ==" and
        // "TR==" both give "M".
        out += static_cast<char>((n >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::string StringExtension::MD5(std::string_view str) {
    static constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    std::uint32_t table[64];
    for (int k = 0; k < 64; ++k)
        table[k] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(k + 1.0)) * 4294967296.0));

    std::string message(str);
    // Taken from the text before padding, as the digest needs the original length.
    std::uint64_t bitLength = static_cast<std::uint64_t>(str.size()) * 8;
    // One 0x80 byte, zeros up to 56 modulo 64 and an 8-byte length fill whole 64-byte blocks.
    // Three bytes fit one block; 56 bytes already need two.
    message += static_cast<char>(0x80);
    while (message.size() % 64 != 56) message += '\0';
    for (int k = 0; k < 8; ++k) message += static_cast<char>((bitLength >> (8 * k)) & 0xFF);

    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    auto rotl = [](std::uint32_t x, std::uint32_t c) { return (x << c) | (x >> (32 - c)); };
    for (std::size_t chunk = 0; chunk < message.size(); chunk += 64) {
        std::uint32_t w[16];
        for (int k = 0; k < 16; ++k) {
            // Built by shifts, low byte first, so the result does not depend on the machine's byte
            // order.
            w[k] = 0;
            for (int b = 0; b < 4; ++b)
                w[k] |= static_cast<std::uint32_t>(static_cast<unsigned char>(message[chunk + 4 * k + b]))
                        << (8 * b);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (std::uint32_t k = 0; k < 64; ++k) {
            std::uint32_t f, g;
            if (k < 16)
                f = (b & c) | (~b & d), g = k;
            else if (k < 32)
                f = (d & b) | (~d & c), g = (5 * k + 1) % 16;
            else if (k < 48)
                f = b ^ c ^ d, g = (3 * k + 5) % 16;
            else
                f = c ^ (b | ~d), g = (7 * k) % 16;
            // `f` was computed from the old values, so `c` and `d` may be shifted along first. `a`
            // has to change last, because the sum for `b` still reads it.
            std::uint32_t next = d;
            d = c;
            c = b;
            b = b + rotl(a + f + table[k] + w[g], kShift[k]);
            a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (auto word : h)
        for (int b = 0; b < 4; ++b) {
            // Low byte first again: the word 0x67452301 would print as "01234567".
            auto byte = (word >> (8 * b)) & 0xFF;
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        }
    return out;
}

std::string StringExtension::InterpolateTexts(std::string_view str, std::span<const std::string> parameters) {
    std::string out(str);
    // Parameters are put in one after another, so a "{1}" brought in by parameter 0 is itself
    // replaced by parameter 1. A token without a parameter stays in the text.
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        // Built piecewise: GCC 12 warns falsely (-Wrestrict) on "{" + std::to_string(k) + "}".
        std::string token = "{";
        token += std::to_string(k);
        token += '}';
        // The search resumes behind the inserted text, so a parameter containing its own token
        // does not loop forever.
        for (auto at = out.find(token); at != std::string::npos;
             at = out.find(token, at + parameters[k].size()))
            out.replace(at, token.size(), parameters[k]);
    }
    return out;
}

std::string StringExtension::ReplaceAny(std::string_view str, std::span<const std::string_view> oldValues,
                                        std::string_view newValue) {
    std::string out(str);
    for (auto old : oldValues) {
        // An empty value would be found at every position, and the replacing would never end.
        if (old.empty()) continue;
        for (auto at = out.find(old); at != std::string::npos; at = out.find(old, at + newValue.size()))
            out.replace(at, old.size(), newValue);
    }
    return out;
}

// An empty value counts as contained in any text; an empty list gives false.
bool StringExtension::ContainsAny(std::string_view str, std::span<const std::string_view> values) {
    return std::any_of(values.begin(), values.end(),
                       [&](std::string_view v) { return str.find(v) != std::string_view::npos; });
}

std::string StringExtension::HashLineBreaks(std::string_view str) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t hash = str.find('#', from);
        const std::string_view piece =
            str.substr(from, hash == std::string_view::npos ? str.npos : hash - from);
        // The break is added only once there is output, so leading '#' marks vanish: "#a##b" gives
        // "a", an empty line and "b". A trailing '#' does leave a line break at the end.
        if (!out.empty()) out += '\n';
        out += piece;
        if (hash == std::string_view::npos) break;
        from = hash + 1;
    }
    return out;
}
