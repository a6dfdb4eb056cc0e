/*
 * Checks conversions between hex text, byte colours and float colours, and the squared distance of
 * vectors. Hex input that cannot be read gives white instead of an error, and alpha is neither
 * read from hex nor written to it.
 */
#include "foundation/ColorExtension.h"

#include <gtest/gtest.h>

#include "engine/ui/TextLayout.h"
#include "foundation/VectorExtension.h"

namespace {

using engine::Color32;

TEST(ColorExtension, ReadsHexPairs) {
    const Color32 white{255, 255, 255, 255};
    struct Case {
        const char* hex;
        Color32 color;
    };
    // Pairs are cut by position: " A0B0C" splits into " A", "0B" and "0C", while a leading mark
    // shifts every pair and spoils the first.
    const Case cases[] = {
        {"FF8000", {255, 128, 0, 255}},
        {"ff8000aa", {255, 128, 0, 255}},  // alpha is not read
        {" A0B0C", {10, 11, 12, 255}},     // white space around a pair's digit
        {"#FF8000", white},                // a leading mark
        {"FF800", white},                  // five digits
        {"FF80G0", white},
        {"", white},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorExtension::HexToColor32(c.hex), c.color) << c.hex;
    EXPECT_EQ(ColorExtension::HexToColor("FF0000"), (engine::Color{1, 0, 0, 1}));
}

TEST(ColorExtension, WritesSixUpperCaseDigits) {
    EXPECT_EQ(ColorExtension::ToHex(engine::Color{1, 0.5f, 0, 0.2f}), "FF7F00")
        << "the half's fraction dropped";
    // Out-of-range channels clamp to 255 and 0; 0.0039 times 255 is about 0.99, which truncates to
    // 0.
    EXPECT_EQ(ColorExtension::ToHex(engine::Color{2, -1, 0.0039f, 1}), "FF0000") << "clamped";
    EXPECT_EQ(ColorExtension::ToHex(Color32{10, 171, 255, 0}), "0AABFF");
    EXPECT_EQ(Color32::From(engine::Color{1, 0.5f, 0, 1}), (Color32{255, 127, 0, 255}));
}

TEST(ColorExtension, TheTextLayoutsColourTagsReadTheSamePairs) {
    const std::string tag = "<color=#FF8000>";
    const auto layout = engine::LayoutText(tag + "x</color>", engine::TextSettings{});
    // Tag characters keep their four vertices each, so x starts at vertex 4 * 15 = 60; the
    // assertion guards that index.
    ASSERT_GT(layout.vertices.size(), 4 * tag.size());
    EXPECT_EQ(Color32::From(layout.vertices[4 * tag.size()].color), (Color32{255, 128, 0, 255}));
}

TEST(VectorExtension, SquareDistance) {
    // No root is taken: 3 and 4 apart gives 9 + 16 = 25.
    EXPECT_EQ(VectorExtension::SquareDistance(engine::Vector2{1, 2}, engine::Vector2{4, 6}), 25);
    EXPECT_EQ(VectorExtension::SquareDistance(engine::Vector3{1, 2, 3}, engine::Vector3{2, 4, 5}), 9);
}

}  // namespace
