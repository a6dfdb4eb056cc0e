#pragma once

#include <functional>

#include "engine/ui/PointerGesture.h"

namespace engine {
class Button;
}
class RewardPanel;
class RoulettePanel;

// Plays the older reward panels as a player would: the key or the diamond button, a spin of the
// wheel (its video first when the button asks for one) and back. Each press waits out what it
// started (the video, the requests, the spin, the reward display) up to `patience` frames; a press
// waits first for a blocker that still covers the panel. False when the press missed.
class RewardPanelsHand {
public:
    explicit RewardPanelsHand(std::function<void()> stepFrame, int patience = 3000);

    bool Key(RewardPanel& panel);
    bool Diamond(RewardPanel& panel);
    bool Spin(RoulettePanel& panel);
    bool Back(RewardPanel& panel);
    bool Back(RoulettePanel& panel);

private:
    bool Tap(engine::Button* button);
    void WaitFor(const std::function<bool()>& done);
    // The video has played out and the runner is idle.
    static bool Settled();

    std::function<void()> stepFrame_;
    engine::PointerGesture finger_;
    int patience_;
};
