// The driver's transcript of camera effects: each effect's switch on and off once, as the effects
// object gains, loses and switches its components.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/EffectWatch.h"
#include "engine/Core.h"
#include "engine/render/StandardEffects.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "tests/support/EngineFixture.h"

namespace {

class EffectWatchTest : public support::EngineFixture {
protected:
    // What the watch wrote at this look.
    std::string look() {
        out_.str("");
        watch_.Look();
        return out_.str();
    }

    std::ostringstream out_;
    EffectWatch watch_{out_};
};

TEST_F(EffectWatchTest, WritesEachSwitchOnceAsTheEffectsObjectChanges) {
    EXPECT_EQ(look(), "") << "no effects object yet";
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->AddComponent<Camera_ImageEffect_Manager>();
    auto* twirl = camera->AddComponent<engine::Twirl>();
    twirl->setEnabled(false);
    auto* grayscale = camera->AddComponent<engine::Grayscale>();
    EXPECT_EQ(look(), "  [effect] Grayscale on\n");
    EXPECT_EQ(look(), "") << "nothing switched";

    twirl->setEnabled(true);
    grayscale->setEnabled(false);
    EXPECT_EQ(look(), "  [effect] Twirl on\n  [effect] Grayscale off\n");

    camera->AddComponent<engine::Fisheye>();
    EXPECT_EQ(look(), "  [effect] Fisheye on\n") << "an effect added later";
    engine::Destroy(twirl);
    stepFrames(1);
    EXPECT_EQ(look(), "") << "a destroyed effect writes nothing";
}

}  // namespace
