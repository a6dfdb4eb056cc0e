/*
 * Loads one real PNG and one that has only a header, then reads pixels back from both through
 * `Resources`.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "tests/engine/ResourcesTestFiles.h"

namespace {

using namespace engine;
using engine_test::ResourceFolder;

TEST(PngPixels, DecodedOnFirstReadWithRowZeroAtTheBottom) {
    ResourceFolder folder;
    // A real picture of the store: 48 × 96, one flat colour.
    std::ifstream in(std::filesystem::path(GAME_SOURCE_DIR) / "resources/CHARACTER/0002/normal.png",
                     std::ios::binary);
    // The picture is copied into the temporary root because `ResourceFolder` has pointed the
    // resource root there.
    std::stringstream bytes;
    bytes << in.rdbuf();
    folder.write("Pic/real.png", bytes.str());
    folder.png("Pic/header_only", 4, 2);

    auto real = Resources::Load<Texture2D>("Pic/real");
    ASSERT_NE(real, nullptr);
    // Row zero is the bottom one, so height - 1 is the top row.
    const Color top = real->GetPixel(0, real->height() - 1);
    EXPECT_NEAR(top.r, 140 / 255.0f, 1e-4);
    EXPECT_NEAR(top.g, 100 / 255.0f, 1e-4);
    EXPECT_NEAR(top.b, 90 / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(top.a, 1);

    auto broken = Resources::Load<Texture2D>("Pic/header_only");
    ASSERT_NE(broken, nullptr);
    // (3, 1) is the last pixel of the 4 × 2 size in the header, so the white does not come from
    // reading out of range.
    EXPECT_EQ(broken->GetPixel(3, 1), Color::white()) << "a file without pixels reads white";
}

}  // namespace
