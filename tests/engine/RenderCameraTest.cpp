/*
 * Checks how a camera converts between screen and world points, and what `Render` leaves in its
 * target. `Tint` is an image effect that draws from one target to another through its material,
 * and `Mark` writes a single pixel into the active target in the post-render callback. The render
 * test runs with the effect on and then off, and checks that the pool gets its temporaries back.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

struct Tint : Behaviour, ImageEffect {
    Material material{Shader::Define("Test/Tint", 1, [](const ShaderContext& c) {
        Color s = c.source->sample(c.u, c.v);
        return Color{s.r, 1, s.b, s.a};
    })};
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        Graphics::Blit(src, dst, material);
    }
};

struct Mark : Behaviour, PostRenderHandler {
    void OnPostRender() override { RenderTexture::active->pixels().set(0, 0, Color::white()); }
};

class RenderCamera : public support::EngineFixture {};

TEST_F(RenderCamera, ScreenAndWorldConvertBothWays) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->setPosition({2, 1, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    ASSERT_EQ(Camera::main(), cam);
    // Pixel 150 of 200 lies halfway from the centre to the right edge, and pixel 100 of 100 is the
    // top edge. Depth 10 from a camera at z -10 gives z 0, so the point is (7, 6, 0).
    const Vector3 world = cam->ScreenToWorldPoint({150, 100, 10});
    EXPECT_FLOAT_EQ(world.x, 2 + 0.5f * 10);  // aspect 2, half height 5
    EXPECT_FLOAT_EQ(world.y, 1 + 5);
    EXPECT_FLOAT_EQ(world.z, 0);
    const Vector3 back = cam->WorldToScreenPoint(world);
    EXPECT_FLOAT_EQ(back.x, 150);
    EXPECT_FLOAT_EQ(back.y, 100);
    cam->setEnabled(false);
    // A disabled camera is not the main one, even though it still has the tag.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderCamera, RenderRunsEnabledEffectsThenPostRender) {
    auto& pool = RenderTexturePool::shared();
    pool.resetCounts();
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(4, 4);
    cam->backgroundColor = {0.5f, 0, 0, 1};
    auto* tint = go->AddComponent<Tint>();
    go->AddComponent<Mark>();
    RenderTexture& out = cam->Render();
    // The background gives red 0.5 and `Tint` sets green to 1. Pixel (0, 0) belongs to `Mark`, so
    // the effect is checked at (2, 2).
    EXPECT_EQ(out.pixels().get(2, 2), (Color{0.5f, 1, 0, 1}));
    EXPECT_EQ(out.pixels().get(0, 0), Color::white());
    tint->setEnabled(false);
    cam->Render();
    // `out` was returned by the first `Render` and is read again here, so the second one has to
    // draw into the same target.
    EXPECT_EQ(out.pixels().get(2, 2), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(pool.outstanding(), 0);
}

}  // namespace
