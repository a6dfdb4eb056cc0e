#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The older video-reward panel: one key, or one to three diamonds, per watched video, up to the
// day's counts. No screen of the game opens it; it works in either scene through the manager in
// charge's wrappers.
class RewardPanel : public UGUI_Panel_UI_Control {
public:
    static constexpr float kBlockerTime = 5;
    static constexpr float kDisplayTime = 2;

    engine::Ref<engine::Button> adForKeyButton, adForDiamondButton, exitButton;
    engine::Ref<engine::Text> keyRemainsCount, diamondRemainsCount;
    engine::Ref<engine::GameObject> showRewardBox;
    engine::Ref<engine::Image> rewardKeyImage, rewardDiamondImage;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<engine::GameObject> bgBlocker;
    int diamondRewardAmount = 0;
    bool isDrawKey = false;

    // The server's sector of an amount: its wheel holds 1 and 2 diamonds at sectors 1 and 2, 3 at 6.
    static int SectorOfAmount(int amount);

    void Show() override;
    void AdForKeyButton_OnClick();
    void AdForDiamondButton_OnClick();
    void DisplayReward();
    void ResetCount();
    void RewardBoxOff();
    void FinishButton_OnClick() override;

    void Start() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
    void bindMethods(engine::MethodBinder& m) override;

private:
    // The video for a reward; `granted` runs once it was watched.
    void PlayVideo(void (RewardPanel::*granted)());
    void GrantKey();
    void GrantDiamonds();
    void Blocked();
};

ENGINE_REGISTER_COMPONENT(RewardPanel);
