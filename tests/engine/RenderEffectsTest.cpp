/*
 * Covers the drawing side of the engine: image effect chains, the pool of temporary targets,
 * materials, quads drawn in immediate mode, and textures made at run time. Effects read one target
 * and write another, and take further temporaries from a shared pool that counts what was taken
 * and given back. The active target and the quad record are global too, so tests reset the counts
 * or the record before they rely on them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "tests/engine/ResourcesTestFiles.h"

namespace {

using namespace engine;

// Inverts red through a shader program, like a real effect drawing through its material.
struct Invert final : ImageEffect {
    Material material{Shader::Define("Test/Invert", 1, [](const ShaderContext& c) {
        Color s = c.source->sample(c.u, c.v);
        return Color{1 - s.r, s.g, s.b, s.a};
    })};
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        Graphics::Blit(src, dst, material);
    }
};

// Takes temporaries of its own, half size, as a box blur does.
struct Downsample final : ImageEffect {
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        auto small = RenderTexture::GetTemporary(src.width() / 2, src.height() / 2);
        Graphics::Blit(src, *small);
        // Both temporaries are held at the same time here, so the pool has to hand out two
        // different targets.
        auto again = RenderTexture::GetTemporary(small->width(), small->height());
        Graphics::Blit(*small, *again);
        // `small` can go back once its pixels are in `again`, which stays held until it has been
        // copied to `dst`.
        RenderTexture::ReleaseTemporary(small);
        Graphics::Blit(*again, dst);
        RenderTexture::ReleaseTemporary(again);
    }
};

TEST(RenderEffects, ChainReleasesEveryTargetItTookAndAppliesInOrder) {
    auto& pool = RenderTexturePool::shared();
    pool.resetCounts();
    RenderTexture frame(4, 4), screen(4, 4);
    frame.pixels().fill({0.25f, 0, 0, 1});
    Invert a, c;
    Downsample b;
    std::vector<ImageEffect*> effects{&a, &b, &c};
    RunImageEffects(effects, frame, screen);
    EXPECT_EQ(pool.outstanding(), 0);
    // The counts start at zero and nothing else draws, so the total is exact: three effects in a
    // row need two targets between them.
    EXPECT_EQ(pool.gets(), 4);  // two between the effects, two inside Downsample
    EXPECT_EQ(pool.gets(), pool.releases());
    // Red goes from 0.25 to 0.75 in `a`, keeps its value in `b` because the picture is one flat
    // colour, and returns to 0.25 in `c`.
    EXPECT_FLOAT_EQ(screen.pixels().get(1, 1).r, 0.25f) << "inverted twice";

    RunImageEffects(effects, frame, screen);
    EXPECT_EQ(pool.outstanding(), 0) << "reused targets come back too";
}

TEST(RenderEffects, PoolIgnoresForeignAndDoubleReleases) {
    // A pool of its own keeps the counts apart from the shared one.
    RenderTexturePool pool;
    auto held = pool.get(8, 8);
    pool.release(held);
    pool.release(held);
    // This target has the right size but was not handed out by the pool, so it must not be counted
    // or kept.
    pool.release(std::make_shared<RenderTexture>(8, 8));
    EXPECT_EQ(pool.releases(), 1);
    EXPECT_EQ(pool.get(8, 8), held) << "a released target is reused";
}

TEST(RenderEffects, MaterialIsAPropertyBagWithZeroDefaults) {
    Material m(Shader::Find("Hidden/Image Effects/Blink"));
    EXPECT_EQ(m.shaderName(), "Hidden/Image Effects/Blink");
    EXPECT_FLOAT_EQ(m.GetFloat("_LocalTime"), 0);
    // Reading a missing property gives zero without adding it to the material.
    EXPECT_FALSE(m.HasProperty("_LocalTime"));
    m.SetFloat("_LocalTime", -0.3f);
    m.SetColorArray("_GradientColors", {Color::white(), Color::black()});
    m.SetVector("_Drop1", {0.5f, 0.5f, 0, 0});
    EXPECT_FLOAT_EQ(m.GetFloat("_LocalTime"), -0.3f);
    EXPECT_EQ(m.GetColorArray("_GradientColors").size(), 2u);
    EXPECT_EQ(m.GetVector("_Drop1"), (Vector4{0.5f, 0.5f, 0, 0}));
    // Each kind of property is looked up on its own: "_Drop1" was set as a vector, so there is no
    // float by that name.
    EXPECT_FLOAT_EQ(m.GetFloat("_Drop1"), 0) << "asking with the wrong kind reads zero";
    Material copy = m;
    copy.SetFloat("_LocalTime", 1);
    EXPECT_FLOAT_EQ(m.GetFloat("_LocalTime"), -0.3f) << "a copy has its own properties";
}

TEST(RenderEffects, MaterialAssetsLoadTheirProperties) {
    engine_test::ResourceFolder folder;
    folder.png("Camera_Effect_Texture/0203", 8, 8);
    // The texture is named by its resource path without an extension, just as a call to `Load`
    // would name it.
    folder.write("Materials/eraser.mat.json", R"({"shader": "Hidden/Eraser", "floats": {"_Cutoff": 0.5},
        "colors": {"_Color": [1, 0, 0]}, "textures": {"_MainTex": "Camera_Effect_Texture/0203"}})");
    folder.write("Materials/broken.mat.json", R"({"floats": {}})");
    auto eraser = Resources::Load<Material>("Materials/eraser");
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->shaderName(), "Hidden/Eraser");
    EXPECT_FLOAT_EQ(eraser->GetFloat("_Cutoff"), 0.5f);
    // The file lists three numbers for the colour, and alpha is filled in as 1.
    EXPECT_EQ(eraser->color(), (Color{1, 0, 0, 1}));
    ASSERT_NE(eraser->mainTexture(), nullptr);
    EXPECT_EQ(eraser->mainTexture()->width(), 8);
    EXPECT_EQ(Resources::Load<Material>("Materials/broken"), nullptr) << "a material needs its shader";
}

TEST(RenderEffects, QuadsAreRecordedAndRasterisedIntoTheActiveTarget) {
    GL::ResetRecord();
    RenderTexture mask(10, 10);
    RenderTexture::active = &mask;
    // The GL calls take no target, so the active one has to be set before this clear and the
    // drawing below.
    GL::Clear(false, true, Color::clear());
    Material eraser(Shader::Find("Test/Eraser"));
    ASSERT_TRUE(eraser.SetPass(0));
    // The shader has one pass, so pass 1 is refused. The quad recorded below still carries the
    // material set by pass 0.
    EXPECT_FALSE(eraser.SetPass(1));
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    // Colour and texture coordinate are state that the next vertex picks up, so they have to be
    // set before each `Vertex3` they belong to.
    GL::Color(Color::white());
    GL::TexCoord2(0, 0);
    GL::Vertex3(0.2f, 0.2f, 0);
    GL::TexCoord2(0, 1);
    GL::Vertex3(0.2f, 0.5f, 0);
    GL::TexCoord2(1, 1);
    GL::Vertex3(0.5f, 0.5f, 0);
    GL::TexCoord2(1, 0);
    GL::Vertex3(0.5f, 0.2f, 0);
    GL::End();
    GL::PopMatrix();
    // `active` points at a local object, so it has to be cleared before `mask` goes out of scope.
    RenderTexture::active = nullptr;

    ASSERT_EQ(GL::quads().size(), 1u);
    EXPECT_EQ(GL::quads()[0].material->shaderName(), "Test/Eraser");
    // The quad spans 0.2 to 0.5 of a target 10 pixels wide, which is pixels 2 to 4. The centre of
    // pixel 4 is at 0.45, inside; those of pixels 1 and 5 are at 0.15 and 0.55, outside.
    EXPECT_EQ(mask.pixels().get(3, 3), Color::white());
    EXPECT_EQ(mask.pixels().get(4, 4), Color::white());
    EXPECT_EQ(mask.pixels().get(5, 5), Color::clear());
    EXPECT_EQ(mask.pixels().get(1, 1), Color::clear());
}

TEST(RenderEffects, RunTimeTextureKeepsPixels) {
    Texture2D gradient(4, 1, TextureFormat::Alpha8);
    gradient.wrapMode = TextureWrapMode::Clamp;
    for (int i = 0; i < 4; ++i) gradient.SetPixel(i, 0, {i / 3.0f, i / 3.0f, i / 3.0f, i / 3.0f});
    gradient.Apply();
    EXPECT_FLOAT_EQ(gradient.GetPixel(3, 0).a, 1.0f);
    // The texels hold 0, 1/3, 2/3 and 1. The middle of the texture falls between the second and
    // third, and their mean is 0.5.
    EXPECT_FLOAT_EQ(gradient.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
    // `GetPixel` does not follow the wrap mode: it is set to clamp, yet a position out of range is
    // not moved to the edge.
    EXPECT_EQ(gradient.GetPixel(9, 9), Color::clear()) << "outside reads clear";
    EXPECT_EQ(gradient.applyCount(), 1);
}

}  // namespace
