/*
 * Checks that picture effects are written only to a material the picture owns. cloneSelfMaterial
 * has to come first: it swaps the shared material for a clone, which the setters then change. If
 * the clone's shader is unsupported, the picture keeps the shared material and the setters leave
 * it alone.
 */
#include "foundation/UIExtend.h"

#include <gtest/gtest.h>

namespace {

// A plain struct with a material member is all the UIExtend helpers need to work on.
struct Picture {
    std::shared_ptr<engine::Material> material;
};

// The shader registry is the process's: what a test marks unsupported is put back.
class UIExtendTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Shader::ResetAll(); }
    void TearDown() override { engine::Shader::ResetAll(); }
};

TEST_F(UIExtendTest, ClonesOneOwnMaterialAndClampsTheTone) {
    auto shared = std::make_shared<engine::Material>(engine::Shader::Find("UI/Default"));
    Picture picture{shared};
    UIExtend::cloneSelfMaterial(picture);
    auto own = picture.material;
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "cloneMat");
    EXPECT_EQ(own->shaderName(), "Custom/UI/Base");
    // Cloning again must keep the first clone; a fresh one would lose the effects already set on
    // it.
    UIExtend::cloneSelfMaterial(picture);
    EXPECT_EQ(picture.material, own);

    // Tone 3 is cut to 1 and saturation -2 is raised to 0, but contrast 5 goes through unchanged.
    UIExtend::setToneIntensity(picture, 3);
    UIExtend::setSaturation(picture, -2);
    UIExtend::setContrast(picture, 5);
    EXPECT_EQ(own->GetFloat("_ToneIntensity"), 1);
    EXPECT_EQ(own->GetFloat("_Saturation"), 0);
    EXPECT_EQ(own->GetFloat("_Contrast"), 5);
    EXPECT_FALSE(shared->HasProperty("_Contrast"));

    UIExtend::resetDefaultImageEffect(picture);
    EXPECT_EQ(own->GetFloat("_ToneIntensity"), 0);
    EXPECT_EQ(own->GetFloat("_Contrast"), 1);
    EXPECT_EQ(own->GetFloat("_Saturation"), 1);
    EXPECT_EQ(own->GetColor("_ToneColor"), engine::Color::white());
}

TEST_F(UIExtendTest, APictureWithoutAnOwnMaterialStaysUntinted) {
    // This is the shader the clone would use, as the test above shows.
    engine::Shader::Find("Custom/UI/Base")->isSupported = false;
    auto shared = std::make_shared<engine::Material>(engine::Shader::Find("UI/Default"));
    Picture picture{shared};
    UIExtend::cloneSelfMaterial(picture);
    EXPECT_EQ(picture.material, shared);
    // The shared material is used by other pictures too: tinting it would tint them all.
    UIExtend::setSaturation(picture, 0.5f);
    UIExtend::setToneColor(picture, engine::Color::white());
    EXPECT_FALSE(shared->HasProperty("_Saturation"));
    EXPECT_FALSE(shared->HasProperty("_ToneColor"));
}

}  // namespace
