#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Image;
}

// Blood spreading and fading: part 1 (also played whenever the panel's object becomes active) grows
// the picture while it reddens, part 2 fades it away. Both parts end at once and run on by
// themselves, so a play's trigger fires as the part starts.
class BloodAnimation : public AnimationPanel {
public:
    engine::Ref<engine::Image> BloodImage;
    // Added to the scale, taken from green and blue (growth) or alpha (fade), each step.
    float speed = 0;
    float colorspeed = 0;
    // Seconds between steps.
    float refeashtime = 0;
    engine::Color TempColor = engine::Color::white();
    engine::Vector2 v2{0.5f, 0.5f};

    engine::Routine PlayFull() override;
    std::vector<std::string> AuthoringProblems() const override;
    void OnEnable() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Routine Grow();
    engine::Routine Fade();
    void Apply();
};

ENGINE_REGISTER_COMPONENT(BloodAnimation);
