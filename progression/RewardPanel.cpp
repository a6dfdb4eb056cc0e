/*
 * Trades a watched video for one key or for one to three diamonds. A button press checks the day's
 * remaining count and plays the video; once it was watched, a grant method notes the prize in
 * isDrawKey and diamondRewardAmount, raises the blocker and asks ActiveSceneManager for the
 * reward. DisplayReward builds the reward box from those two fields, so they have to be set before
 * it runs. RewardBoxOff, scheduled by name, takes down the box and the blocker together.
 */
#include "progression/RewardPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "progression/ActiveSceneManager.h"

namespace {

void OkBox(std::string_view key) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void RewardPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("adForKeyButton", adForKeyButton);
    r("adForDiamondButton", adForDiamondButton);
    r("exitButton", exitButton);
    r("keyRemainsCount", keyRemainsCount);
    r("diamondRemainsCount", diamondRemainsCount);
    r("showRewardBox", showRewardBox);
    r("rewardKeyImage", rewardKeyImage);
    r("rewardDiamondImage", rewardDiamondImage);
    r("rewardAmountText", rewardAmountText);
    r("bgBlocker", bgBlocker);
}

void RewardPanel::bindMethods(engine::MethodBinder& m) {
    UGUI_Panel_UI_Control::bindMethods(m);
    // Invoke finds the method by this string, so it must stay equal to the name passed in Blocked
    // and DisplayReward.
    m("RewardBoxOff", &RewardPanel::RewardBoxOff);
}

void RewardPanel::Init() {
    // Each listener holds a Ref and tests it on the click, so a click after the panel is gone does
    // nothing.
    engine::Ref<RewardPanel> self(this);
    auto bind = [self](engine::Button* button, void (RewardPanel::*handler)()) {
        if (button)
            button->onClick.AddListener([self, handler] {
                if (self) ((*self).*handler)();
            });
    };
    bind(adForKeyButton.get(), &RewardPanel::AdForKeyButton_OnClick);
    bind(adForDiamondButton.get(), &RewardPanel::AdForDiamondButton_OnClick);
    bind(exitButton.get(), &RewardPanel::FinishButton_OnClick);
}

void RewardPanel::Start() {
    // A panel active at scene start without having been opened is put away.
    if (!IsOpen()) Close();
}

// 1 and 2 pass through unchanged, 3 becomes 6.
int RewardPanel::SectorOfAmount(int amount) { return amount >= 3 ? 6 : amount; }

void RewardPanel::Show() {
    ActiveSceneManager::GetPlayerDailyRewardRecords({});
    // Nothing else reads the day's key videos, and the key button goes by them.
    ActiveSceneManager::GetAdsKeyDailyRemainsRecord();
}

void RewardPanel::AdForKeyButton_OnClick() {
    // A spent count ends the press here, before the click is logged or a video is asked for.
    if (Common_Valuable::keyDailyDrawRemains <= 0) return OkBox("DailyKeyReward_LimitReached");
    PlayVideo(&RewardPanel::GrantKey);
}

void RewardPanel::AdForDiamondButton_OnClick() {
    if (Common_Valuable::luckyDrawDailyRemains <= 0) return OkBox("DailyDiamondReward_LimitReached");
    PlayVideo(&RewardPanel::GrantDiamonds);
}

void RewardPanel::PlayVideo(void (RewardPanel::*granted)()) {
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::LuckydrawAdsOnClick, false);
    Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    if (!ads) return engine::Log::warning("reward panel: no rewarded-video wrapper in the scene; no video");
    engine::Ref<RewardPanel> self(this);
    ads->Play_IronSource_RewardedVideo(
        0,
        [self, granted] {
            if (self) ((*self).*granted)();
        },
        "luckydraw", nullptr);
}

void RewardPanel::Blocked() {
    SetShown(bgBlocker.get(), true);
    // This timer lifts the blocker after five seconds even if DisplayReward never runs, so the
    // exit cannot stay locked for good.
    Invoke("RewardBoxOff", kBlockerTime);
}

void RewardPanel::GrantKey() {
    isDrawKey = true;
    Blocked();
    ActiveSceneManager::PlayerGetAdsKeyReward();
}

void RewardPanel::GrantDiamonds() {
    isDrawKey = false;
    Blocked();
    // The upper bound is exclusive, giving 1, 2 or 3. The amount is kept for the text while the
    // server gets the sector: a draw of 3 reads "x 3" and is sent as 6.
    diamondRewardAmount = engine::Random::Range(1, 4);
    ActiveSceneManager::PlayerGetAdsDiamondReward(SectorOfAmount(diamondRewardAmount));
}

void RewardPanel::DisplayReward() {
    if (rewardAmountText)
        rewardAmountText->text = isDrawKey ? "x 1" : "x " + std::to_string(diamondRewardAmount);
    if (rewardKeyImage) rewardKeyImage->gameObject()->SetActive(isDrawKey);
    if (rewardDiamondImage) rewardDiamondImage->gameObject()->SetActive(!isDrawKey);
    SetShown(showRewardBox.get(), true);
    Invoke("RewardBoxOff", kDisplayTime);
}

void RewardPanel::ResetCount() {
    const std::string limit = Common_Valuable::GetTextByKey("Roulette_DailyLimit_Text");
    if (keyRemainsCount) keyRemainsCount->text = limit + std::to_string(Common_Valuable::keyDailyDrawRemains);
    if (diamondRemainsCount)
        diamondRemainsCount->text = limit + std::to_string(Common_Valuable::luckyDrawDailyRemains);
}

// May run from both timers; hiding what is already hidden changes nothing.
void RewardPanel::RewardBoxOff() {
    SetShown(showRewardBox.get(), false);
    SetShown(bgBlocker.get(), false);
}

void RewardPanel::FinishButton_OnClick() {
    // No leaving while a granted reward is still being handled.
    if (bgBlocker && bgBlocker->activeSelf()) return;
    ActiveSceneManager::SetCurrentUI(nullptr);
    SetShown(showRewardBox.get(), false);
    Close();
}
