#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/DrawPanelReplies.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

// The card draw: one card a draw, picked and granted by the server; the day's first draw is free,
// each further one costs a watched video. It also reveals the cards of bought five- and ten-card
// packs one by one, including packs the server still holds unshown.
class RewardPanel_V2 : public UGUI_Panel_UI_Control, public RewardPanelOps, public DrawPanelReplies {
public:
    static constexpr float kDrawingTime = 5.5f;
    static constexpr float kCardLock = 0.5f;
    static constexpr float kNextCard = 0.5f;
    static constexpr float kFadeStep = 0.01f;
    static constexpr int kDrawSound = 253;

    engine::Ref<engine::Button> adButton, backButton, blockButton, freeDrawInfoButton, paidDrawV_Button,
        paidDrawX_Button;
    engine::Ref<engine::Text> adButtonText, dailyDrawRemains, bubbleText;
    engine::Ref<engine::Image> cardHolder, background, bubble;
    std::shared_ptr<engine::Sprite> am, pm;
    engine::Ref<engine::GameObject> drawInfoBox;
    engine::Ref<engine::Animator> anim;

    int newRewardID = 0;
    std::vector<int> continousReward;
    int continousIndex = 0;
    bool continousMode = false;

    bool FirstDraw() const override { return firstDraw; }
    void SetFirstDraw(bool value) override { firstDraw = value; }

    void Show() override;
    void FinishButton_OnClick() override;

    void AdsButtonOnClick();
    void BlockButtonOnClick();
    void ShowFreeDrawInfoBox();
    void PayToDraw(int pack_id);

    void GetRewardFromServer(int id, int remains) override;
    void CollectRewardsFromContinousDraw(std::string_view rewardString) override;
    void ResetCount() override;
    void ShowRewardVisualEffect() override;

    // The card of a daily draw answered after a stop (its reply already taken): revealed once the
    // panel is open.
    void RevealGrantedCard();
    // Runs `then` once the bought cards being revealed are on screen or the panel is closed over them;
    // at once when none are waiting.
    void WhenCardsSeen(std::function<void()> then);

    void StartDailyDraw(bool success);
    void UpdateAdButtonText(bool success);
    void GetDailyRemains();
    void GetDailyDrawReward();
    // Runs the payment; nothing in the game calls it.
    void PaidDraw(const std::function<void()>& paymentAct) {
        if (paymentAct) paymentAct();
    }

    void ShowReward();
    void ResetTriggerAndShowContinousReward();
    void EnableCloseCardDisplay();
    void ShowContinousReward();

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
    void bindMethods(engine::MethodBinder& m) override;

private:
    bool Drawing() const;
    void RevealCards(std::vector<int> cards);
    // Runs `reveal` on the open panel; a closed one says why it opens first (cards the server
    // granted while no one looked).
    void RevealWhenOpen(std::function<void(RewardPanel_V2&)> reveal);
    void FadeCardOut();
    engine::Routine CloseCardDisplay();
    void CardsSeen();

    bool firstDraw = false;
    bool cardsWaiting_ = false;  // bought cards read, the first not on screen yet
    std::vector<std::function<void()>> whenCardsSeen_;
};

ENGINE_REGISTER_COMPONENT(RewardPanel_V2);
