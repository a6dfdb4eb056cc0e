/*
 * Runs the card draw: it decides between a free draw and a video, asks the server for the card and
 * plays the reveal. A reply first goes to GetRewardFromServer, which prepares the sprite, while
 * ShowRewardVisualEffect starts the animation and schedules the step that uncovers the card.
 * Bought packs enter through CollectRewardsFromContinousDraw and share that animation, but
 * continousMode then sends each tap on to the next card. The timed steps are found by name, and
 * blockButton, laid over the panel, takes the taps that move the reveal along.
 */
#include "progression/RewardPanel_V2.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Methods.h"
#include "engine/Reflect.h"
#include "engine/media/Animator.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/MessageBox.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "net/catalogue/UnshownDraws.h"
#include "progression/EconomyScene.h"
#include "progression/Season2_ShopPanel.h"

using AltDebug::Debug;

namespace {

// Card ids from here up are skins: 101 makes the panel fetch the skin record again, 100 does not.
constexpr int kSkinCardsFrom = 101;

// The day splits at noon: 11:59 counts as morning, 12:00 does not. The bubble and the limit
// message both go by this.
bool Morning() { return DateTimeWithZoneHK::Now().Hour() < 12; }

template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& part) {
    // A GameObject is used as it is, while a component is reached through its owner; if constexpr
    // keeps the branch that would not compile for T out of the build.
    if (!part) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return part.get();
    else
        return part->gameObject();
}

template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
    if (auto* object = ObjectOf(part)) object->SetActive(shown);
}

template <class T>
bool Shown(const engine::Ref<T>& part) {
    auto* object = ObjectOf(part);
    return object && object->activeSelf();
}

void SetPressable(const engine::Ref<engine::Button>& button, bool pressable) {
    if (button) button->interactable = pressable;
}

// Card numbers joined by ";", every one a whole number; nothing when empty or any piece is not.
std::optional<std::vector<int>> ReadCards(std::string_view text) {
    // "5;12;101" gives 5, 12 and 101, but "5;x" gives nothing at all, so a partly readable pack is
    // never revealed short.
    if (text.empty()) return std::nullopt;
    std::vector<int> cards;
    for (auto piece : textfields::Split(text, ';')) {
        const auto card = textfields::ReadInt(piece);
        if (!card) return std::nullopt;
        cards.push_back(*card);
    }
    return cards;
}

}  // namespace

void RewardPanel_V2::Init() {
    engine::Ref<RewardPanel_V2> self(this);
    // The handler runs only while the Ref still finds the panel, and buttons missing from the
    // scene are skipped.
    auto wire = [self](const engine::Ref<engine::Button>& button,
                       std::function<void(RewardPanel_V2&)> handler) {
        if (button)
            button->onClick.AddListener([self, handler] {
                if (self) handler(*self);
            });
    };
    wire(adButton, [](RewardPanel_V2& p) { p.AdsButtonOnClick(); });
    wire(backButton, [](RewardPanel_V2& p) { p.FinishButton_OnClick(); });
    wire(blockButton, [](RewardPanel_V2& p) { p.BlockButtonOnClick(); });
    wire(freeDrawInfoButton, [](RewardPanel_V2& p) { p.ShowFreeDrawInfoBox(); });
    // The two paid buttons differ only in the pack id, and PayToDraw accepts no others.
    wire(paidDrawV_Button, [](RewardPanel_V2& p) { p.PayToDraw(231); });
    wire(paidDrawX_Button, [](RewardPanel_V2& p) { p.PayToDraw(232); });
    continousReward.clear();
    GetDailyRemains();
    ResizePanelBackground(background.get());
}

void RewardPanel_V2::Show() {
    // Drops what an earlier pack reveal left behind. A pack reveal therefore has to set its mode
    // after the panel was opened, as RevealWhenOpen does.
    continousMode = false;
    continousIndex = 0;
    const bool morning = Morning();
    if (bubble) bubble->sprite = morning ? am : pm;
    if (bubbleText) bubbleText->text = Common_Valuable::GetTextByKey(morning ? "CardDrawAM" : "CardDrawPM");
    if (Common_Valuable::inTitleScene) engine::Log::info("CHECK FREE DRAW HERE");
    engine::Ref<RewardPanel_V2> self(this);
    EconomyScene::CheckDailyDrawFirstAd([self](bool ok) {
        if (self) self->UpdateAdButtonText(ok);
    });
    // Makes up for a failed check in StartDailyDraw, which leaves the button off.
    SetPressable(adButton, true);
}

void RewardPanel_V2::UpdateAdButtonText(bool success) {
    // On failure the old label stays, since firstDraw may not be up to date.
    if (!success) return;
    EconomyScene::CheckPlayerPayDraw();
    if (adButtonText)
        adButtonText->text = Common_Valuable::GetTextByKey(firstDraw ? "AdFreeForCardDrawButton_Text"
                                                                     : "AdWatchForCardDrawButton_Text");
}

void RewardPanel_V2::ResetCount() {
    if (dailyDrawRemains)
        dailyDrawRemains->text = Common_Valuable::GetTextByKey("Roulette_DailyLimit_Text") +
                                 std::to_string(Common_Valuable::luckyDrawDailyRemains);
}

void RewardPanel_V2::GetDailyRemains() { EconomyScene::GetPlayerDailyRewardRecords(); }

void RewardPanel_V2::GetDailyDrawReward() { EconomyScene::PlayerGetDailyDrawReward(); }

void RewardPanel_V2::AdsButtonOnClick() {
    if (Common_Valuable::luckyDrawDailyRemains < 1) {
        if (MessageBox* box = MessageBox::Share())
            box->Show(MessageBoxType::OK,
                      Common_Valuable::GetTextByKey(Morning() ? "RouletteLimitReachedAM_Text"
                                                              : "RouletteLimitReachedPM_Text"));
        return;
    }
    // Switched off before the request, so a second press cannot start another draw while this one
    // is under way. It comes back when the video fails, when the card is tapped away or when the
    // panel is shown again.
    SetPressable(adButton, false);
    engine::Ref<RewardPanel_V2> self(this);
    EconomyScene::CheckDailyDrawFirstAd([self](bool ok) {
        if (self) self->StartDailyDraw(ok);
    });
}

void RewardPanel_V2::StartDailyDraw(bool success) {
    if (!success) return;  // the button stays off until the panel is shown again
    // The free draw goes straight to the server. Otherwise the server is asked only from the
    // watched callback, and a failed video just gives the button back.
    if (firstDraw) {
        GetDailyDrawReward();
        return;
    }
    engine::Ref<RewardPanel_V2> self(this);
    auto draw = [self] {
        if (self) self->GetDailyDrawReward();
    };
    auto again = [self] {
        if (self) SetPressable(self->adButton, true);
    };
    if (Customer_Ads_Manager* ads = Customer_Ads_Manager::Share()) {
        ads->Play_IronSource_RewardedVideo(0, draw, "", again);
    } else {
        engine::Log::warning("card draw: no rewarded-video wrapper; the video counts as failed");
        again();
    }
}

// Only prepares the result: the card holder gets its sprite here but is uncovered later, by
// ShowReward. A skin card also refreshes the player's skin record.
void RewardPanel_V2::GetRewardFromServer(int id, int remains) {
    newRewardID = id;
    Common_Valuable::luckyDrawDailyRemains = remains;
    ResetCount();
    if (cardHolder) cardHolder->sprite = Common_Resources::GetDailyDrawCardSprite(id);
    if (id >= kSkinCardsFrom) EconomyScene::GetPlayerSkinRecord();
}

void RewardPanel_V2::ShowRewardVisualEffect() {
    if (anim) anim->SetTrigger("startPlay");
    EconomyScene::PlayDrawSound();
    EconomyScene::HideFreeDrawBadge();
    if (firstDraw) {
        // Cleared before the label is updated, because UpdateAdButtonText picks its wording from
        // this flag; the button now asks for a video.
        firstDraw = false;
        UpdateAdButtonText(true);
    }
    // Waits out the 5.5 seconds of the drawing animation. Both names must be registered in
    // bindMethods.
    Invoke(continousMode ? "ResetTriggerAndShowContinousReward" : "ShowReward", kDrawingTime);
}

void RewardPanel_V2::ShowReward() {
    if (anim) anim->ResetTrigger("startPlay");
    SetShown(cardHolder, true);
    UnshownDraws::Shown();
    SetShown(blockButton, true);
    // The cover takes no taps for the first half second, so a tap meant for the animation does not
    // dismiss the card before it was seen.
    SetPressable(blockButton, false);
    Invoke("EnableCloseCardDisplay", kCardLock);
}

void RewardPanel_V2::EnableCloseCardDisplay() {
    Debug::Log(std::string("card shown: ") + (Shown(cardHolder) ? "true" : "false"));
    SetPressable(blockButton, true);
}

void RewardPanel_V2::PayToDraw(int pack_id) {
    if (pack_id != 231 && pack_id != 232) return;
    // The cast also yields null when there is no shop panel, so both cases end in the warning.
    if (auto* shop = dynamic_cast<Season2_ShopPanel*>(EconomyScene::ShopPanel()))
        shop->Purchase(pack_id);
    else
        engine::Log::warning("card draw: no shop in the running scene to buy pack " +
                             std::to_string(pack_id));
}

void RewardPanel_V2::CollectRewardsFromContinousDraw(std::string_view rewardString) {
    auto cards = ReadCards(rewardString);
    if (!cards) {
        // The server has granted them; only the reveal is lost.
        engine::Log::warning("card draw: bought cards '" + std::string(rewardString) + "' cannot be shown");
        return;
    }
    // Set before any reveal, so a WhenCardsSeen call made while the message box is still open
    // waits for the cards.
    cardsWaiting_ = true;
    if (!IsOpen()) {
        RevealWhenOpen([cards = std::move(*cards)](RewardPanel_V2& panel) { panel.RevealCards(cards); });
        return;
    }
    RevealCards(std::move(*cards));
}

void RewardPanel_V2::WhenCardsSeen(std::function<void()> then) {
    if (!then) return;
    if (cardsWaiting_)
        whenCardsSeen_.push_back(std::move(then));
    else
        then();
}

void RewardPanel_V2::CardsSeen() {
    cardsWaiting_ = false;
    // The flag is down and the list emptied before the callbacks run. One that calls WhenCardsSeen
    // again is run at once and does not alter the list being walked.
    for (auto& then : std::exchange(whenCardsSeen_, {})) then();
}

void RewardPanel_V2::RevealGrantedCard() {
    RevealWhenOpen([](RewardPanel_V2& panel) {
        // Sends the reveal to ShowReward, which uncovers the one card whose sprite is already set.
        panel.continousMode = false;
        panel.ShowRewardVisualEffect();
    });
}

void RewardPanel_V2::RevealWhenOpen(std::function<void(RewardPanel_V2&)> reveal) {
    engine::Ref<RewardPanel_V2> self(this);
    auto run = [self, reveal = std::move(reveal)] {
        if (!self) return;
        // Tested again because the panel may have been opened while the message box was up.
        // Opening comes first, then the reveal, which needs the panel on screen.
        if (!self->IsOpen()) EconomyScene::OpenDrawPanel();
        reveal(*self);
    };
    if (IsOpen()) {
        run();
        return;
    }
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey("RetrieveInAppItem_PreviouslyPurchased"),
                  std::move(run));
    else
        run();
}

void RewardPanel_V2::RevealCards(std::vector<int> cards) {
    continousReward = std::move(cards);
    continousIndex = 0;
    continousMode = true;
    // One request covers the whole pack, however many skins it holds.
    if (std::any_of(continousReward.begin(), continousReward.end(),
                    [](int c) { return c >= kSkinCardsFrom; }))
        EconomyScene::GetPlayerSkinRecord();
    ShowRewardVisualEffect();
}

void RewardPanel_V2::ResetTriggerAndShowContinousReward() {
    if (anim) anim->ResetTrigger("startPlay");
    SetShown(blockButton, true);
    SetPressable(blockButton, false);
    ShowContinousReward();
}

void RewardPanel_V2::ShowContinousReward() {
    // Ends the run when the index lies outside the list, which also covers an empty list.
    if (continousIndex < 0 || continousIndex >= static_cast<int>(continousReward.size())) {
        continousIndex = 0;
        continousMode = false;
        return;
    }
    if (cardHolder)
        cardHolder->sprite = Common_Resources::GetDailyDrawCardSprite(
            continousReward[static_cast<std::size_t>(continousIndex)]);
    SetShown(cardHolder, true);
    // Called for each card, but the callbacks go out with the first, since the list is empty
    // afterwards.
    CardsSeen();
    // The mode ends as the last card appears, not after it. With five cards the fifth raises the
    // index from 4 to 5, the mode goes off, and the next tap closes the reveal instead of asking
    // for a sixth.
    if (++continousIndex >= static_cast<int>(continousReward.size())) {
        continousIndex = 0;
        continousMode = false;
    }
    Invoke("EnableCloseCardDisplay", kCardLock);
}

bool RewardPanel_V2::Drawing() const {
    return anim && anim->GetCurrentAnimatorStateInfo(0).IsName("drawing");
}

// One tap handler for three cases: with pack cards left it fades the current one and schedules the
// next; after the last or a single card it clears the cover and gives the draw button back; with
// the info box open it closes that.
void RewardPanel_V2::BlockButtonOnClick() {
    if (Drawing()) anim->SetTrigger("stopPlay");
    if (continousMode) {
        FadeCardOut();
        SetPressable(blockButton, false);
        // The pause has to outlast the fade, which works on the same card holder and hides it at
        // its end.
        Invoke("ShowContinousReward", kNextCard);
        return;
    }
    FadeCardOut();
    SetShown(drawInfoBox, false);
    SetShown(blockButton, false);
    SetPressable(adButton, true);
}

void RewardPanel_V2::FadeCardOut() {
    if (Shown(cardHolder)) StartCoroutine(CloseCardDisplay());
}

engine::Routine RewardPanel_V2::CloseCardDisplay() {
    engine::Ref<engine::Image> card = cardHolder;
    if (!card) co_return;
    card->color.a = 1;
    // Alpha falls from 1 by 0.1 a step, so the fade takes about ten steps. The card is tested
    // again after each wait because it may be destroyed meanwhile.
    while (card && card->color.a > 0) {
        co_await engine::WaitForSeconds(kFadeStep);
        if (card) card->color.a -= 0.1f;
    }
    if (!card) co_return;
    card->gameObject()->SetActive(false);
    // Restores full opacity, or the next card would be shown invisible.
    card->color = engine::Color::white();
}

void RewardPanel_V2::ShowFreeDrawInfoBox() {
    SetShown(drawInfoBox, true);
    SetShown(blockButton, true);
    // No lock here: the box can be tapped away at once.
    SetPressable(blockButton, true);
}

void RewardPanel_V2::FinishButton_OnClick() {
    // Comes first, so no scheduled step uncovers a card on the closed panel.
    CancelInvoke();
    UnshownDraws::Shown();  // closed over its card by the player: not brought back
    // Lets go of callbacks still waiting for cards that will not be seen now.
    CardsSeen();
    if (Drawing()) anim->SetTrigger("stopPlay");
    SetShown(drawInfoBox, false);
    SetShown(cardHolder, false);
    SetShown(blockButton, false);
    EconomyScene::RefreshPlayerInformation();
    EconomyScene::ReturnToPrevious(*this, true);
}

void RewardPanel_V2::bindMethods(engine::MethodBinder& m) {
    UGUI_Panel_UI_Control::bindMethods(m);
    m("ShowReward", &RewardPanel_V2::ShowReward);
    m("ResetTriggerAndShowContinousReward", &RewardPanel_V2::ResetTriggerAndShowContinousReward);
    m("EnableCloseCardDisplay", &RewardPanel_V2::EnableCloseCardDisplay);
    m("ShowContinousReward", &RewardPanel_V2::ShowContinousReward);
}

void RewardPanel_V2::reflect(engine::Reflector& r) {
    r("adButton", adButton);
    r("adButtonText", adButtonText);
    r("backButton", backButton);
    r("blockButton", blockButton);
    r("freeDrawInfoButton", freeDrawInfoButton);
    r("paidDrawV_Button", paidDrawV_Button);
    r("paidDrawX_Button", paidDrawX_Button);
    r("dailyDrawRemains", dailyDrawRemains);
    r("cardHolder", cardHolder);
    r("background", background);
    r("bubble", bubble);
    r("bubbleText", bubbleText);
    r("am", am);
    r("pm", pm);
    r("drawInfoBox", drawInfoBox);
    r("anim", anim);
}
