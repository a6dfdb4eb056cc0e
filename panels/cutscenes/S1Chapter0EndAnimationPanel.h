#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class RawImage;
class Texture;
}  // namespace engine

// The flip-book at the end of the prologue: a figure in four frames swings back and forth while two
// effect layers step through their four frames, with `soundTrigger` fired as each swing starts.
// Five parts, the counter raised as each ends and wrapping after the fifth.
class S1Chapter0EndAnimationPanel : public AnimationPanel {
public:
    static constexpr std::size_t kFrames = 4;

    engine::Ref<engine::RawImage> humanimage_v2;
    std::vector<std::shared_ptr<engine::Texture>> humantexture;
    engine::Ref<engine::RawImage> dushimage_v2;
    engine::Ref<engine::RawImage> dushimage2_v2;
    std::vector<std::shared_ptr<engine::Texture>> dushtexture;
    std::string soundTrigger;

    engine::Routine PlayFull() override;
    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    engine::Routine Swing();
    // Sets the figure's frame, and a layer's when given, then waits a frame time unless told not to.
    engine::Routine Frame(std::size_t figure, bool wait = true);
    void ShowLayer(engine::RawImage* layer, std::size_t frame);
};

ENGINE_REGISTER_COMPONENT(S1Chapter0EndAnimationPanel);
