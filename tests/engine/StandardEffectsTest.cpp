/*
 * Runs image effects over small pictures and compares the pixels that come out with those that
 * went in. Most tests call OnRenderImage directly through the fixture's Run, which needs no
 * camera; one puts three effects on a camera and renders a whole frame, to check their order and
 * the pool of temporary textures. The others cover a shader that cannot run and a copied effect
 * that must keep its setting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/StandardEffects.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pixels.h"

namespace {

using namespace engine;

class StandardEffects : public support::EngineFixture {
protected:
    // A small picture with a different colour in every pixel.
    static void Pattern(RenderTexture& t) {
        // Red carries x and green carries y, so on 8 by 8 no two pixels match and an effect that
        // moves pixels shows up. Blue flips like a chessboard, which gives a blur something to
        // flatten. Pixel (3, 2) becomes 0.375, 0.25, 0.9.
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                t.pixels().set(x, y, {x / 8.0f, y / 8.0f, (x + y) % 2 ? 0.9f : 0.1f, 1});
    }
    static float Difference(const RenderTexture& a, const RenderTexture& b) {
        return support::MostChannelDifference(a, b);
    }
    // Source and target are made anew for each call, so two runs of one effect start from the same
    // picture and differ only by its settings.
    RenderTexture Run(ImageEffect& effect) {
        RenderTexture src(8, 8), dst(8, 8);
        Pattern(src);
        effect.OnRenderImage(src, dst);
        return dst;
    }
};

// Each neutral casts to the type its own make adds, so the two must be changed together.
struct Case {
    std::string name;
    std::function<StandardImageEffect*(GameObject*)> make;  // on, changing the frame
    std::function<void(StandardImageEffect*)> neutral;      // none: it has no neutral setting
};

TEST_F(StandardEffects, EachChangesTheFrameAndItsNeutralSettingLeavesIt) {
    const std::vector<Case> cases{
        {"blur", [](GameObject* g) { return g->AddComponent<BlurOptimized>(); },
         [](StandardImageEffect* e) {
             // No reduction and no spread: the single iteration still runs, but must give back the
             // pixels it read.
             auto* b = static_cast<BlurOptimized*>(e);
             b->downsample = 0, b->blurSize = 0, b->blurIterations = 1;
         }},
        {"grayscale", [](GameObject* g) { return g->AddComponent<Grayscale>(); }, nullptr},
        {"noise",
         [](GameObject* g) {
             auto* n = g->AddComponent<NoiseAndGrain>();
             n->intensityMultiplier = 3;
             return n;
         },
         [](StandardImageEffect* e) { static_cast<NoiseAndGrain*>(e)->intensityMultiplier = 0; }},
        {"twirl",
         [](GameObject* g) {
             auto* t = g->AddComponent<Twirl>();
             t->angle = 180;
             return t;
         },
         [](StandardImageEffect* e) { static_cast<Twirl*>(e)->angle = 0; }},
        {"vortex",
         [](GameObject* g) {
             // The neutral setting below casts to Twirl, which relies on Vortex deriving from it
             // and sharing its angle.
             auto* t = g->AddComponent<Vortex>();
             t->angle = 720;
             return t;
         },
         [](StandardImageEffect* e) { static_cast<Twirl*>(e)->angle = 0; }},
        {"fisheye",
         [](GameObject* g) {
             auto* f = g->AddComponent<Fisheye>();
             f->strengthX = 0.4f, f->strengthY = 0.75f;
             return f;
         },
         [](StandardImageEffect* e) {
             static_cast<Fisheye*>(e)->strengthX = 0, static_cast<Fisheye*>(e)->strengthY = 0;
         }},
        {"overlay",
         [](GameObject* g) {
             auto* o = g->AddComponent<ScreenOverlay>();
             auto red = std::make_shared<Texture2D>(2, 2);
             // Walks the four texels of the 2 by 2 texture; i = 3 sets (1, 1). The red is opaque,
             // so with AlphaBlend the overlay's intensity alone decides how much of the frame
             // stays.
             for (int i = 0; i < 4; ++i) red->SetPixel(i % 2, i / 2, {1, 0, 0, 1});
             o->texture = red;
             o->blendMode = ScreenOverlay::OverlayBlendMode::AlphaBlend;
             return o;
         },
         [](StandardImageEffect* e) { static_cast<ScreenOverlay*>(e)->intensity = 0; }},
        {"sun shafts", [](GameObject* g) { return g->AddComponent<SunShafts>(); },
         [](StandardImageEffect* e) { static_cast<SunShafts*>(e)->sunShaftIntensity = 0; }},
    };
    // Types 0 to 6 are each expected to change the picture. They have no neutral setting, so this
    // loop checks nothing further.
    for (int type = 0; type <= 6; ++type) {
        const Case c{"tone mapping " + std::to_string(type),
                     [type](GameObject* g) {
                         auto* t = g->AddComponent<Tonemapping>();
                         t->type = type;
                         return t;
                     },
                     nullptr};
        GameObject* go = GameObject::Create(c.name);
        RenderTexture original(8, 8);
        Pattern(original);
        EXPECT_GT(Difference(Run(*c.make(go)), original), 0.01f) << c.name;
    }
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create(c.name);
        StandardImageEffect* effect = c.make(go);
        RenderTexture original(8, 8);
        Pattern(original);
        EXPECT_GT(Difference(Run(*effect), original), 0.01f) << c.name;
        if (!c.neutral) continue;
        // The same component is changed after it has already rendered, so this also shows that the
        // settings are read again for each frame. The limits lie far apart, 0.01 for a change and
        // 0.0001 for none, so rounding cannot pass for an effect.
        c.neutral(effect);
        EXPECT_LT(Difference(Run(*effect), original), 1e-4f) << c.name << " at its neutral setting";
    }
}

TEST_F(StandardEffects, GrayscaleIsGreyAtAnyOffset) {
    GameObject* go = GameObject::Create("g");
    auto* g = go->AddComponent<Grayscale>();
    // Covers negative, zero and positive offsets up to 1 either way. The offset may shift the
    // brightness, but red, green and blue must stay equal in each pixel.
    for (float offset : {-1.0f, -0.3f, 0.0f, 0.4f, 1.0f}) {
        g->rampOffset = offset;
        const RenderTexture out = Run(*g);
        for (const Color& p : out.pixels().data()) {
            EXPECT_FLOAT_EQ(p.r, p.g) << offset;
            EXPECT_FLOAT_EQ(p.g, p.b) << offset;
        }
    }
}

TEST_F(StandardEffects, RedOverlayAfterGrayscaleOnACameraStaysRedAndThePoolIsEmptyAfterEachFrame) {
    GameObject* go = GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(8, 8);
    cam->backgroundColor = {0.2f, 0.6f, 0.3f, 1};
    // The order of adding matters: grayscale has to run before the overlay, or the red would
    // itself be turned grey.
    go->AddComponent<Grayscale>();
    auto* o = go->AddComponent<ScreenOverlay>();
    auto red = std::make_shared<Texture2D>(1, 1);
    red->SetPixel(0, 0, {1, 0, 0, 1});
    o->texture = red;
    o->blendMode = ScreenOverlay::OverlayBlendMode::AlphaBlend;
    go->AddComponent<BlurOptimized>();
    auto& pool = RenderTexturePool::shared();
    RenderTexture& frame = cam->Render();
    // Each temporary texture the three effects borrowed during the frame must be back in the pool
    // by the time Render returns.
    EXPECT_EQ(pool.outstanding(), 0);
    // The blur comes after the overlay and keeps a flat red red.
    const Color p = frame.pixels().get(3, 3);
    EXPECT_NEAR(p.r, 1, 1e-4);
    EXPECT_NEAR(p.g, 0, 1e-4);
    EXPECT_NEAR(p.b, 0, 1e-4);
}

TEST_F(StandardEffects, AnUnsupportedShaderCopiesTheFrameAndSaysSoOnce) {
    // Find hands out the shared shader, so this switch reaches the effect. It must be set back at
    // the end, or later tests would find grayscale unsupported. The checks in between are EXPECTs,
    // which carry on after a failure and so still reach that line.
    Shader::Find("Hidden/Grayscale Effect")->isSupported = false;
    GameObject* go = GameObject::Create("g");
    auto* g = go->AddComponent<Grayscale>();
    RenderTexture original(8, 8);
    Pattern(original);
    EXPECT_LT(Difference(Run(*g), original), 1e-6f);
    // A second run on the same effect, so that the count of 1 below proves the message is not
    // repeated for each frame.
    Run(*g);
    EXPECT_EQ(engine::Log::count("Hidden/Grayscale Effect cannot run here"), 1u);
    Shader::Find("Hidden/Grayscale Effect")->isSupported = true;
}

// The operator's field must not take the template's component-type key, or a copy loses the effect.
TEST_F(StandardEffects, ACopiedTonemappingKeepsItsOperator) {
    auto* camera = GameObject::Create("Camera");
    camera->AddComponent<Tonemapping>()->type = 2;
    GameObject* copy = engine::Instantiate(*camera);
    auto* copied = copy->GetComponent<Tonemapping>();
    // A lost effect shows up here as null, a lost setting as a wrong number below; stopping here
    // also keeps the next line from reading through null.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->type, 2);
}

}  // namespace
