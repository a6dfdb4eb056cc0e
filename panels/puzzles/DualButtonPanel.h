#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// A race of runners on straight tracks towards increasing x. Runner 0 is the player's: every tap
// on either button makes it faster; the others run at fixed speeds once the player has started.
// The first runner home decides: runner 0 wins, any other loses. A rewind brings them all back.
class DualButtonPanel : public OrganPanel {
public:
    std::vector<engine::Ref<engine::GameObject>> horse;
    std::vector<engine::Ref<engine::GameObject>> originPos;
    std::vector<engine::Ref<engine::GameObject>> endPos;
    // Percent of each runner's measured track covered per frame.
    std::vector<float> speed;
    float upSpeed = 1;
    engine::Ref<engine::Button> btnLeft;
    engine::Ref<engine::Button> btnRight;
    engine::Ref<engine::Button> rewindBtn;
    engine::Ref<engine::GameObject> sceneExitBtn;
    int burstingSound = -1;
    std::string victoryTrigger = "-1";
    std::string loseTrigger = "-1";
    std::string rewindEndTrigger = "-1";
    // Authored only; nothing reads them.
    std::vector<engine::Rect> horseRect;
    // Played once each when a rewind starts.
    static constexpr std::array<int, 2> kRewindSounds{188, 244};

    // Each runner's distance to its finish, measured at every opening.
    std::vector<float> distance;
    bool raceStart = false;
    bool rewindStart = false;
    float checkTime = 0.5f;

    void Show() override;
    void BurstOnClick();
    void RewindProcessStart();
    bool ScanAllReturned() const;
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

    void Update() override;

protected:
    void Init() override;

private:
    engine::Routine CheckRewindFinished();
    // How many runners have a runner, both marks and a speed.
    std::size_t Runners() const;
    void RaceStep();
    void RewindStep();
    void RaceEnd(std::size_t finisher);
};

ENGINE_REGISTER_COMPONENT(DualButtonPanel);
