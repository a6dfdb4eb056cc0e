/*
 * Works the reward and roulette panels by tapping their buttons and stepping frames until the
 * results have arrived. The public moves go through Tap, which clicks, steps once and then waits
 * for Settled, while WaitFor bounds each wait by patience_.
 */
#include "autoplay/RewardPanelsHand.h"
#include "autoplay/SolverTaps.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "net/runner/ConnectionManager.h"
#include "progression/RewardPanel.h"
#include "progression/RoulettePanel.h"

RewardPanelsHand::RewardPanelsHand(std::function<void()> stepFrame, int patience)
    : stepFrame_(stepFrame), finger_(std::move(stepFrame)), patience_(patience) {}

bool RewardPanelsHand::Settled() {
    const Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    const ConnectionManager* runner = ConnectionManager::Share();
    // A manager that does not exist counts as idle.
    return !(ads && ads->RewardAction) && !(runner && runner->busy());
}

void RewardPanelsHand::WaitFor(const std::function<bool()>& done) {
    // The condition is tested before each step, so one already met costs no frame. Running out of
    // patience is not reported to the caller.
    for (int i = 0; i < patience_ && !done(); ++i) stepFrame_();
}

bool RewardPanelsHand::Tap(engine::Button* button) {
    if (!button || !SolverTaps::Click(finger_, *button->gameObject())) return false;
    stepFrame_();  // the video's events arrive between frames
    WaitFor(Settled);
    return true;
}

bool RewardPanelsHand::Key(RewardPanel& panel) {
    WaitFor([&panel] { return !panel.bgBlocker || !panel.bgBlocker->activeSelf(); });
    return Tap(panel.adForKeyButton.get());
}

bool RewardPanelsHand::Diamond(RewardPanel& panel) {
    WaitFor([&panel] { return !panel.bgBlocker || !panel.bgBlocker->activeSelf(); });
    return Tap(panel.adForDiamondButton.get());
}

bool RewardPanelsHand::Spin(RoulettePanel& panel) {
    auto spinLabel = [&panel] { return panel.textDraw && panel.textDraw->activeSelf(); };
    // Without the draw label, the first press must bring it up before the second press can spin.
    // If the label already shows, only the second press happens.
    if (!spinLabel() && (!Tap(panel.ConfirmButton.get()) || !spinLabel())) return false;
    if (!Tap(panel.ConfirmButton.get())) return false;
    // The wheel has to stop first, since what it won may start requests that Settled then waits
    // for.
    WaitFor([&panel] { return !panel.isStarted; });
    WaitFor(Settled);
    return true;
}

bool RewardPanelsHand::Back(RewardPanel& panel) {
    WaitFor([&panel] { return !panel.bgBlocker || !panel.bgBlocker->activeSelf(); });
    return Tap(panel.exitButton.get());
}

bool RewardPanelsHand::Back(RoulettePanel& panel) {
    if (!Tap(panel.ExitButton.get())) return false;
    WaitFor([&panel] { return !panel.IsOpen(); });
    WaitFor(Settled);
    return true;
}
