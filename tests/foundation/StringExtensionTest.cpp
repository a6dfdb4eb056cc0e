/*
 * Pins down how StringExtension turns text into numbers, dates, vectors, lists and enums, and how
 * it handles hex, Base64, MD5 and text replacement. Most checks come in pairs, one input just
 * inside what is accepted and one just outside. Malformed input is expected to give a fallback, a
 * zero, an empty text or std::nullopt, depending on the function. The tests share no state and can
 * run in any order.
 */
#include "foundation/StringExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// value counts only when valid is true; the invalid rows carry a 0 that is not compared.
struct IntCase {
    const char* text;
    bool valid;
    int value;
};

// Outer white space, a sign and leading zeros are accepted. A decimal point, a thousands comma, a
// hex prefix, inner spaces and trailing letters each make the whole text malformed, so "12ab" does
// not read as 12.
TEST(StringExtensionNumbers, ToInt32AcceptsOnlyWholeIntegerTexts) {
    // clang-format off
    const IntCase cases[] = {
        {" 42 ", true, 42},       {"+7", true, 7},      {"-0", true, 0},          {"\t-15\n", true, -15},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"007", true, 7},
        {"4.0", false, 0},        {"1,000", false, 0},  {"0x1F", false, 0},       {"", false, 0},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"12ab", false, 0},  {"+", false, 0},
        {"- 1", false, 0},        {"1 2", false, 0},    {"99999999999999999999999", false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The fallback -99 is the value of no valid row, so a refused text cannot be mistaken for
        // a parsed 0, such as the one from "-0".
        int expected = c.valid ? c.value : -99;
        EXPECT_EQ(StringExtension::ToInt32(c.text, -99), expected) << '"' << c.text << '"';
    }
    // A default string_view has a null data pointer, unlike "", and must still lead to the
    // fallback.
    EXPECT_EQ(StringExtension::ToInt32(std::string_view{}, 5), 5);
}

// Each width is tried at a limit and one past it. A value past the limit gives the fallback
// instead of wrapping: "32768" returns 1, not -32768.
TEST(StringExtensionNumbers, OtherWidthsKeepTheirRanges) {
    EXPECT_EQ(StringExtension::ToInt16("32767", 1), 32767);
    EXPECT_EQ(StringExtension::ToInt16("32768", 1), 1);
    EXPECT_EQ(StringExtension::ToInt64("-9223372036854775808", 1), INT64_MIN);
    EXPECT_EQ(StringExtension::ToInt64("9223372036854775808", 1), 1);
    EXPECT_EQ(StringExtension::ToByte("255", 1), 255);
    // A minus sign alone does not rule out an unsigned byte. "-0" is 0 and in range, while "-1"
    // falls back.
    EXPECT_EQ(StringExtension::ToByte("-0", 1), 0);
    EXPECT_EQ(StringExtension::ToByte("256", 1), 1);
    EXPECT_EQ(StringExtension::ToByte("-1", 1), 1);
}

struct DecimalCase {
    const char* text;
    bool valid;
    double value;
};

// Unlike ToInt32, these accept a thousands comma, so "1,000.5" is 1000.5, but not a leading one as
// in ",5". Digits may be missing on one side of the point, not on both, and an exponent mark needs
// digits after it.
TEST(StringExtensionNumbers, ToFloatAndToDoubleReadDecimalTexts) {
    const DecimalCase cases[] = {
        {"0.5", true, 0.5},     {"1e3", true, 1000}, {".5", true, 0.5},   {"1,000.5", true, 1000.5},
        {"-2.25", true, -2.25}, {" +3 ", true, 3},   {"5.", true, 5},     {"2E-2", true, 0.02},
        {"abc", false, 0},      {"", false, 0},      {".", false, 0},     {"1e", false, 0},
        {"12ab", false, 0},     {",5", false, 0},    {"1.2.3", false, 0}, {"NaN", false, 0},
        {"Infinity", false, 0}, {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // The expected double is narrowed to float first, because a value such as 0.02 has no
        // exact binary form and differs between the two types.
        EXPECT_FLOAT_EQ(StringExtension::ToFloat(c.text, -9.0f),
                        c.valid ? static_cast<float>(c.value) : -9.0f)
            << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(StringExtension::ToDouble(c.text, -9.0), c.valid ? c.value : -9.0)
            << '"' << c.text << '"';
    }
}

// The same text can be good for one type and malformed for the other: 1e39 exceeds the largest
// float, about 3.4e38, but fits a double, whose limit is about 1.8e308.
TEST(StringExtensionNumbers, ValuesBeyondTheTypeAreMalformed) {
    EXPECT_EQ(StringExtension::ToFloat("1e39", -1.0f), -1.0f);
    EXPECT_EQ(StringExtension::ToDouble("1e39", -1.0), 1e39);
    EXPECT_EQ(StringExtension::ToDouble("1e309", -1.0), -1.0);
    // Too small is not malformed: the value underflows to 0 and the fallback is not used.
    EXPECT_EQ(StringExtension::ToDouble("1e-400", -1.0), 0.0);
}

TEST(StringExtensionValues, BoolCharAndVectors) {
    EXPECT_TRUE(StringExtension::ToBool(" TRUE ", false));
    EXPECT_FALSE(StringExtension::ToBool("False", true));
    EXPECT_TRUE(StringExtension::ToBool("yes", true));
    EXPECT_EQ(StringExtension::ToChar("x", '?'), 'x');
    EXPECT_EQ(StringExtension::ToChar("xy", '?'), '?');

    EXPECT_EQ(StringExtension::ToVector3("(1, 2.5, -3)"), (std::array<float, 3>{1, 2.5f, -3}));
    EXPECT_EQ(StringExtension::ToVector4("RGBA(0.1, 0.2, 0.3, 1)"),
              (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1}));
    // A component that does not parse becomes 0 and leaves its neighbours alone, so "(4, x)" keeps
    // the 4. A wrong number of components, as on the next line, zeroes the whole vector.
    EXPECT_EQ(StringExtension::ToVector2("(4, x)"), (std::array<float, 2>{4, 0}));
    EXPECT_EQ(StringExtension::ToVector3("(1, 2)"), (std::array<float, 3>{0, 0, 0}));
}

TEST(StringExtensionValues, ToDateTimeReadsCommonNotations) {
    EXPECT_EQ(StringExtension::ToDateTime("2024-02-29 13:05:09"), DateTime::FromParts(2024, 2, 29, 13, 5, 9));
    EXPECT_EQ(StringExtension::ToDateTime("2024/1/2"), DateTime::FromParts(2024, 1, 2));
    EXPECT_EQ(StringExtension::ToDateTime("2024-01-02T08:30"), DateTime::FromParts(2024, 1, 2, 8, 30));
    // 2023 is no leap year, so this day does not exist. It gives MinValue, the same result as text
    // that is no date at all.
    EXPECT_EQ(StringExtension::ToDateTime("2023-02-29"), DateTime::MinValue);
    EXPECT_EQ(StringExtension::ToDateTime("tomorrow"), DateTime::MinValue);
}

struct HexCase {
    const char* hex;
    bool valid;
    const char* text;
};

// A group between dashes is a hex number that must fit a byte: "0061" is 0x61, while "100" is 256
// and refused. Bytes that are well-formed hex but bad UTF-8 still count as valid and decode to
// U+FFFD, written here as EF BF BD.
TEST(StringExtensionHex, DecodingTable) {
    const HexCase cases[] = {
        {"61-62-63", true, "abc"},
        {"E4-BD-A0", true, "\xE4\xBD\xA0"},
        {"e4-bd-a0", true, "\xE4\xBD\xA0"},
        {"C3-A9", true, "\xC3\xA9"},
        {"FF", true, "\xEF\xBF\xBD"},
        {"E4-BD", true, "\xEF\xBF\xBD"},                             // a cut-off character
        {"61-C3-28", true, "a\xEF\xBF\xBD("},                        // a bad continuation keeps the next byte
        {"ED-A0-80", true, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // no surrogates in UTF-8
        {"0061", true, "a"},
        {"61-62-", false, ""},
        {"-61", false, ""},
        {"61--62", false, ""},
        {"1G", false, ""},
        {"100", false, ""},
        {"61 62", false, ""},
    };
    for (const auto& c : cases) {
        // Both decoders agree on valid rows. On malformed hex the plain one returns an empty text
        // and the Try form returns the caller's default.
        EXPECT_EQ(StringExtension::UTF8Decode(c.hex), c.valid ? c.text : "") << c.hex;
        EXPECT_EQ(StringExtension::TryUTF8Decode(c.hex, "dflt"), c.valid ? c.text : "dflt") << c.hex;
    }
}

// Empty text is valid input, not a failure, so even TryUTF8Decode returns it as empty and leaves
// the default unused.
TEST(StringExtensionHex, EmptyTextPassesThroughBothWays) {
    EXPECT_EQ(StringExtension::UTF8Encode(""), "");
    EXPECT_EQ(StringExtension::UTF8Decode(""), "");
    EXPECT_EQ(StringExtension::TryUTF8Decode("", "not used"), "");
}

TEST(StringExtensionHex, EncodingIsUpperCaseAndRoundTrips) {
    EXPECT_EQ(StringExtension::UTF8Encode("abc"), "61-62-63");
    EXPECT_EQ(StringExtension::UTF8Encode("\xC3\xA9"), "C3-A9");
    // The samples hold characters of one, three and four UTF-8 bytes, so the round trip also
    // covers sequences longer than the two-byte case above.
    for (const char* text :
         {"a", "Hello, world!", "\xE4\xBD\xA0\xE5\xA5\xBD", "mixed \xE4\xB8\xAD text \xF0\x9F\x98\x80"})
        EXPECT_EQ(StringExtension::UTF8Decode(StringExtension::UTF8Encode(text)), text);
}

TEST(StringExtensionLists, ToIntListFormsAndRanges) {
    // "3-5" expands to 3, 4, 5. The second 3 is a duplicate and dropped, "x" is skipped, and the
    // reversed range "7-6" yields nothing.
    EXPECT_EQ(StringExtension::ToIntList("1,3-5,3,x,7-6"), (std::vector<int>{1, 3, 4, 5}));
    // A minus at the start of a number is its sign, so "-2--1" is the range from -2 to -1. Empty
    // entries at either end are skipped.
    EXPECT_EQ(StringExtension::ToIntList(",-2--1, 9,"), (std::vector<int>{-2, -1, 9}));

    // With explicit separators the text splits into 1, 2, x, an empty entry and 4. The unreadable
    // x becomes the default -1 either way; the last argument decides whether the empty entry
    // becomes -1 too or is dropped.
    const std::string_view splits[] = {";", "#"};
    EXPECT_EQ(StringExtension::ToIntList("1;2#x;;4", splits, -1, false), (std::vector<int>{1, 2, -1, -1, 4}));
    EXPECT_EQ(StringExtension::ToIntArray("1;2#x;;4", splits, -1, true), (std::vector<int>{1, 2, -1, 4}));
}

TEST(StringExtensionTexts, DigestsAndReplacements) {
    EXPECT_EQ(StringExtension::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringExtension::MD5("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // 100 bytes do not fit into one 64-byte MD5 block, so this digest has to carry its state from
    // one block to the next.
    EXPECT_EQ(StringExtension::MD5(std::string(100, 'a')), "36a92cc94a9e0fa21f625f8bfb007adf");

    // Lengths 0 to 6 cover each remainder of a division by three, hence Base64 endings with no,
    // one and two padding signs.
    for (const char* text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"})
        EXPECT_EQ(StringExtension::Base64Decode(StringExtension::Base64Encode(text)), text);
    EXPECT_EQ(StringExtension::Base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(StringExtension::Base64Encode("fo"), "Zm8=");
    // Padding is required and may stand only at the end: the missing "=" here and the "=" before
    // the 8 below are both refused.
    EXPECT_EQ(StringExtension::Base64Decode("Zm8"), std::nullopt);
    EXPECT_EQ(StringExtension::Base64Decode("Z=8="), std::nullopt);

    EXPECT_EQ(StringExtension::Interpolate("{1} of {0}, {1}!", "keys", 3), "3 of keys, 3!");
    const std::string_view olds[] = {"ab", "b"};
    // At the start of "abcb" the longer "ab" has to win. Were "b" replaced first, the result would
    // be "axcx".
    EXPECT_EQ(StringExtension::ReplaceAny("abcb", olds, "x"), "xcx");
    EXPECT_TRUE(StringExtension::ContainsAny("chapter", olds) == false);
    EXPECT_TRUE(StringExtension::ContainsAny("table", olds));
}

TEST(StringExtensionValues, StringToSpecificTypeReadsByType) {
    EXPECT_EQ(StringExtension::StringToSpecificType<int>("12"), 12);
    // No fallback can be passed here, so a malformed int reads as 0. For an optional, the text
    // "NULL" gives std::nullopt.
    EXPECT_EQ(StringExtension::StringToSpecificType<int>("12ab"), 0);
    EXPECT_EQ(StringExtension::StringToSpecificType<double>("1,000.5"), 1000.5);
    EXPECT_TRUE(StringExtension::StringToSpecificType<bool>("True"));
    EXPECT_EQ(StringExtension::StringToSpecificType<std::string>("as is"), "as is");
    EXPECT_EQ(StringExtension::StringToSpecificType<std::optional<int>>("NULL"), std::nullopt);
    EXPECT_EQ(StringExtension::StringToSpecificType<std::optional<int>>("7"), 7);
}

enum class Colour { Red = 1, Blue = 4 };

// A number is accepted only if the table holds a value equal to it: "1" is Red, but "2" lies
// between the two values and gives std::nullopt. Names are matched with their case.
TEST(StringExtensionValues, ToEnumByNameOrNumber) {
    const std::pair<std::string_view, Colour> names[] = {{"Red", Colour::Red}, {"Blue", Colour::Blue}};
    EXPECT_EQ(StringExtension::ToEnum<Colour>("Blue", names), Colour::Blue);
    EXPECT_EQ(StringExtension::ToEnum<Colour>("1", names), Colour::Red);
    EXPECT_EQ(StringExtension::ToEnum<Colour>("blue", names), std::nullopt);
    EXPECT_EQ(StringExtension::ToEnum<Colour>("2", names), std::nullopt);
}

}  // namespace

namespace {

// Each "#" becomes a line break, except those at the very start, which are dropped however many
// there are. Blank lines further down and a break at the end are kept.
TEST(StringExtensionText, HashLineBreaksBreaksAtEachHashWithoutABlankTop) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"One line", "One line"},
                 {"First.#Second.", "First.\nSecond."},
                 {"#Starts with a break.#Then more.", "Starts with a break.\nThen more."},
                 {"##Two at the top", "Two at the top"},
                 {"A##B", "A\n\nB"},
                 {"Ends with one#", "Ends with one\n"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(StringExtension::HashLineBreaks(c.text), c.shown) << c.text;
}

}  // namespace
