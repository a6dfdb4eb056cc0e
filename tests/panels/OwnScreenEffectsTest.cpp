#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "panels/effects/ExplosionsLightCurves.h"
#include "panels/effects/FDGradient.h"
#include "panels/effects/RippleEffect.h"
#include "panels/effects/SimpleShader.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pixels.h"

namespace {

using namespace engine;

class OwnScreenEffects : public support::EngineFixture {
protected:
    static RenderTexture Flat(Color c) {
        RenderTexture t(16, 16);
        t.pixels().fill(c);
        return t;
    }
    static float Difference(const RenderTexture& a, const RenderTexture& b) {
        return support::MostChannelDifference(a, b);
    }
    // A component on a new object that wakes only when `configure` has set its scene values.
    template <class T, class Configure>
    static T* Woken(const char* name, Configure configure) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        configure(*component);
        go->SetActive(true);
        return component;
    }
    // A ripple on a camera, as the main camera carries it.
    RippleEffect* Ripple() {
        return Woken<RippleEffect>("Main Camera", [](RippleEffect& e) {
            e.gameObject()->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(16, 9);
            e.shader = Shader::Find("Hidden/Ripple");
        });
    }
};

TEST_F(OwnScreenEffects, RippleDropsOnItsIntervalAndBendsThePicture) {
    RippleEffect* ripple = Ripple();
    ASSERT_NE(ripple->material, nullptr);
    // The waveform is baked once into 2048 texels.
    EXPECT_EQ(ripple->gradTexture->width(), 2048);
    EXPECT_NEAR(ripple->gradTexture->GetPixel(0, 0).a, 0.5f, 1e-4);
    EXPECT_NEAR(ripple->gradTexture->GetPixel(102, 0).a, ripple->waveform.Evaluate(102 / 2048.0f), 1e-5);

    RenderTexture source(16, 9), plain(16, 9), drawn(16, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x)
            source.pixels().set(x, y, {x / 16.0f, y / 9.0f, (x + y) % 2 ? 0.8f : 0.2f, 1});
    ripple->OnRenderImage(source, plain);
    EXPECT_LT(Difference(plain, source), 1e-6f) << "no drop has fallen: unchanged";

    frameTime = 1.2f;  // one long frame: two drops, 0.2 s left over
    stepFrames(1);
    EXPECT_EQ(ripple->dropCount, 2);
    EXPECT_NEAR(ripple->timer, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(ripple->droplets[2].time, 1000 + 1.2f) << "the third droplet has not fallen";
    frameTime = 0.1f;
    stepFrames(1);
    ripple->OnRenderImage(source, drawn);
    EXPECT_GT(Difference(drawn, source), 0.01f);
    const Vector4 drop = ripple->material->GetVector("_Drop1");
    EXPECT_NEAR(drop.x, ripple->droplets[0].position.x * 16 / 9.0f, 1e-5) << "x is scaled by the aspect";
    EXPECT_FLOAT_EQ(ripple->material->GetVector("_Params1").z, 1 / 1.25f);
}

TEST_F(OwnScreenEffects, RippleWithoutAnIntervalDropsNothingButOldRipplesAge) {
    RippleEffect* ripple = Ripple();
    ripple->Emit();
    ripple->dropInterval = 0;
    step(2);
    EXPECT_EQ(ripple->dropCount, 1);
    EXPECT_NEAR(ripple->droplets[0].time, 2, 1e-3);
    EXPECT_EQ(ripple->timer, 0);
}

TEST_F(OwnScreenEffects, RippleIsOnExactlyWhileItsSwitchIsActive) {
    RippleEffect* ripple = Ripple();
    ripple->setEnabled(false);
    GameObject* rain = GameObject::Create("Rain");
    rain->AddComponent<riffeffect>();
    stepFrames(1);
    EXPECT_TRUE(ripple->enabled());
    rain->SetActive(false);
    EXPECT_FALSE(ripple->enabled());
    rain->SetActive(true);
    EXPECT_TRUE(ripple->enabled()) << "shown again, it rains again";
}

TEST_F(OwnScreenEffects, RippleWithoutAShaderCopiesTheFrameAndSaysSoOnce) {
    GameObject* go = GameObject::Create("Main Camera");
    auto* ripple = go->AddComponent<RippleEffect>();
    RenderTexture source = Flat({0.3f, 0.6f, 0.9f, 1});
    RenderTexture out(16, 16);
    ripple->OnRenderImage(source, out);
    ripple->OnRenderImage(source, out);
    EXPECT_LT(Difference(out, source), 1e-6f);
    EXPECT_EQ(logCount("the ripple has no usable shader"), 1u);
}

// Red to blue: along the line for the linear kind, out from the centre for the radial one.
TEST_F(OwnScreenEffects, GradientsDrawTheirStopsOverThePicture) {
    auto linearMat = std::make_shared<Material>(Shader::Find("UI/Gradient Linear"));
    auto radialMat = std::make_shared<Material>(Shader::Find("UI/Gradient Radial"));
    auto setStops = [](FDGradient& g) {
        g.ColorCount = 2;
        g.Colors[0] = {1, 0, 0, 1};
        g.Colors[1] = {0, 0, 1, 1};
        g.Positions[0] = 0;
        g.Positions[1] = 1;
    };
    Woken<FDGradientLinear>("Linear", [&](FDGradientLinear& g) {
        g.GradientMat = linearMat;
        setStops(g);
        g.Angle = 90;  // bottom to top
    });
    Woken<FDGradientRadial>("Radial", [&](FDGradientRadial& g) {
        g.GradientMat = radialMat;
        setStops(g);
    });
    EXPECT_FLOAT_EQ(linearMat->GetFloat("_Angle"), 90);
    EXPECT_FLOAT_EQ(radialMat->GetFloat("_CenterX"), 0.5f);
    EXPECT_FLOAT_EQ(radialMat->GetFloat("_AspectY"), 1);
    EXPECT_EQ(linearMat->GetColorArray("_GradientColors").size(), 5u);

    const RenderTexture white = Flat(Color::white());
    RenderTexture out(16, 16);
    Graphics::Blit(white, out, *linearMat);
    EXPECT_GT(out.pixels().get(8, 0).r, 0.9f) << "red at the bottom";
    EXPECT_GT(out.pixels().get(8, 15).b, 0.9f) << "blue at the top";
    EXPECT_NEAR(out.pixels().get(0, 8).r, out.pixels().get(15, 8).r, 0.05f) << "the same across";
    Graphics::Blit(white, out, *radialMat);
    EXPECT_GT(out.pixels().get(8, 8).r, 0.85f) << "red in the middle";
    EXPECT_GT(out.pixels().get(8, 15).b, 0.85f) << "blue at an edge's middle";

    // A gradient without its material does nothing.
    auto* bare = GameObject::Create("Bare")->AddComponent<FDGradientRadial>();
    bare->UpdateGradient();
    EXPECT_EQ(bare->GradientMat, nullptr);
}

TEST_F(OwnScreenEffects, ToneRequestsApplyOnceInOrderToThePicturesOwnMaterial) {
    GameObject* go = GameObject::Create("Photo");
    auto* picture = go->AddComponent<Image>();
    auto* tone = go->AddComponent<SimpleShader>();
    stepFrames(1);
    ASSERT_NE(picture->material, nullptr) << "a material of its own on the first run";
    const RenderTexture colour = Flat({0.9f, 0.3f, 0.1f, 1});
    RenderTexture out(16, 16);
    Graphics::Blit(colour, out, *picture->material);
    EXPECT_LT(Difference(out, colour), 1e-5f) << "untouched settings leave the picture";

    tone->setSaturation = true;
    tone->Saturation = 0;
    stepFrames(1);
    EXPECT_FALSE(tone->setSaturation);
    Graphics::Blit(colour, out, *picture->material);
    const Color grey = out.pixels().get(3, 3);
    EXPECT_NEAR(grey.r, grey.g, 1e-5);
    EXPECT_NEAR(grey.g, grey.b, 1e-5);

    tone->Saturation = 1;  // a value without its request changes nothing
    stepFrames(1);
    EXPECT_FLOAT_EQ(picture->material->GetFloat("_Saturation"), 0);
    tone->SetToneColor = true;
    tone->ToneColor = {1, 0, 0, 1};
    tone->setIntensity = true;
    tone->Intensity = 1;
    stepFrames(1);
    EXPECT_EQ(picture->material->GetColor("_ToneColor"), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(picture->material->GetFloat("_ToneIntensity"), 1);
}

TEST_F(OwnScreenEffects, TheLightCurvePlaysOnceEachTimeItIsEnabled) {
    GameObject* go = GameObject::Create("Blast");
    auto* light = go->AddComponent<Light>();
    light->intensity = 5;
    go->SetActive(false);
    auto* curve = go->AddComponent<ExplosionsLightCurves>();
    curve->GraphTimeMultiplier = 2;
    curve->GraphIntensityMultiplier = 3;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(light->intensity, 0) << "the curve's start when it wakes";
    frameTime = 0.25f;
    step(1);
    EXPECT_NEAR(light->intensity, 1.5f, 1e-4) << "half way through the doubled time, times 3";
    step(1.5);
    EXPECT_FALSE(curve->canUpdate);
    EXPECT_FLOAT_EQ(light->intensity, 3);
    light->intensity = 7;
    step(0.5);
    EXPECT_FLOAT_EQ(light->intensity, 7) << "played out: the light is left alone";

    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(curve->canUpdate);
    step(0.25);
    EXPECT_LT(light->intensity, 0.5f) << "enabled again, it starts from 0";
}

}  // namespace
