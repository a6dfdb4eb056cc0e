#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class LayoutElement;
class RectTransform;
}  // namespace engine

// The staff list: part 1 scrolls the list up by `speed` per physics step until it has risen its own
// height. The scroll runs beside the story: the play ends at once, so the story goes on while the
// names pass. In the gameplay scene every block is at least a screen high.
class StafflistPanel : public AnimationPanel {
public:
    static constexpr float kMinScreenHeight = 1080;

    engine::Ref<engine::RectTransform> StafflistContent;
    float speed = 2;
    std::vector<engine::Ref<engine::LayoutElement>> AllElement;
    engine::Vector2 Temp;

    // Resets the blocks and puts the list back at the start.
    void Show() override;
    engine::Routine PlayFull() override;
    void ResetElementMinHeight();
    // True while the list moves.
    bool Scrolling() const { return scrolling_; }

    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine Scroll();
    void PutAtStart();
    bool scrolling_ = false;
};

ENGINE_REGISTER_COMPONENT(StafflistPanel);
