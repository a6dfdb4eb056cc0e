/*
 * Spins a six-sector diamond wheel, one spin per watched video. The first press of the confirm
 * button plays the video and switches its label to "spin"; the next one draws the sector, fixes
 * the final angle and lets Update turn the wheel. The prize is thus settled before the wheel
 * moves, and Update reports it to the server once on the way. Winnings add up over several spins
 * and are shown together on exit. The active label itself records whether a video was watched.
 */
#include "progression/RoulettePanel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/data_Numbers.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "progression/ActiveSceneManager.h"

namespace {

struct Sector {
    int rewardID;
    const char* name;
    float weight, minAngle, maxAngle;
    int diamonds;
};

// The weights add up to 100, which DrawSector relies on. Each angle range spans 50 of a sector's
// 60 degrees, leaving 5 free at either edge so the wheel never stops on a border.
constexpr std::array<Sector, 6> kSectors{{
    {1, "Diamond1", 17, 5, 55, 1},
    {2, "Diamond2", 17, 65, 115, 2},
    {3, "Diamond1", 17, 125, 175, 1},
    {4, "Diamond2", 17, 185, 235, 2},
    {5, "Diamond1", 17, 245, 295, 1},
    {6, "Diamond3", 15, 305, 355, 3},
}};

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// Sector 6 gives 3 diamonds; an id outside the table gives 0.
int RoulettePanel::DiamondsOf(int rewardID) {
    for (const Sector& s : kSectors)
        if (s.rewardID == rewardID) return s.diamonds;
    return 0;
}

void RoulettePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ExitButton", ExitButton);
    r("ConfirmButton", ConfirmButton);
    r("Roulette", Roulette);
    r("CurrentAmountText", CurrentAmountText);
    r("textDraw", textDraw);
    r("textAd", textAd);
    r("background", background);
    r("showRewardBox", showRewardBox);
    r("rewardKeyDisplayObject", rewardKeyDisplayObject);
    r("rewardDiamondDisplayObject", rewardDiamondDisplayObject);
    r("rewardKeyAmountText", rewardKeyAmountText);
    r("rewardDiamondAmountText", rewardDiamondAmountText);
    r("maxLerpRotationTime", maxLerpRotationTime);
}

void RoulettePanel::bindMethods(engine::MethodBinder& m) {
    UGUI_Panel_UI_Control::bindMethods(m);
    m("ExitAfterRewardDisplay", &RoulettePanel::ExitAfterRewardDisplay);
}

void RoulettePanel::Init() {
    // Emptied first, so running Init again does not double the sectors and upset the odds.
    allItems.clear();
    for (const Sector& s : kSectors)
        allItems.push_back({s.name, s.weight, s.minAngle, s.maxAngle, s.rewardID});
    engine::Ref<RoulettePanel> self(this);
    if (ConfirmButton)
        ConfirmButton->onClick.AddListener([self] {
            if (self) self->ConfirmButton_OnClick();
        });
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
}

void RoulettePanel::Start() {
    if (!IsOpen()) Close();
}

void RoulettePanel::Show() { ResetDrawUI(); }

void RoulettePanel::ResetDrawUI() {
    engine::Ref<RoulettePanel> self(this);
    // The count arrives later, and only a successful reply for a panel that still exists is taken
    // over.
    ActiveSceneManager::GetPlayerDailyRewardRecords([self](bool success) {
        if (success && self)
            self->UpdateCountRecordFromServer(std::to_string(Common_Valuable::luckyDrawDailyRemains));
    });
    SetWheel(0);
    startAngle = 0;
    // Opening the panel asks for a video again, even if one was watched before without a spin.
    SetSpinLabel(false);
    toUpdateDrawcount = true;
}

void RoulettePanel::UpdateCountRecordFromServer(std::string countMsg) {
    const auto count = data_numbers::Strict(countMsg);
    // Text that is not a number leaves both the count and its display as they were.
    if (!count)
        return engine::Log::warning("roulette: \"" + countMsg + "\" is no spin count; the count stays");
    CurrentAmount = *count;
    if (CurrentAmountText) CurrentAmountText->text = std::to_string(CurrentAmount);
}

void RoulettePanel::SetWheel(float angle) {
    if (Roulette) Roulette->transform()->setLocalEulerAngles({0, 0, angle});
}

// The confirm button says "spin" once a video was watched, else asks for one.
void RoulettePanel::SetSpinLabel(bool spin) {
    SetShown(textDraw.get(), spin);
    SetShown(textAd.get(), !spin);
}

void RoulettePanel::SetButtonsPressable(bool pressable) {
    if (ConfirmButton) ConfirmButton->interactable = pressable;
    if (ExitButton) ExitButton->interactable = pressable;
}

// Tries the sectors in turn, each against the weight still left. The first wins if a number up to
// 100 is at most 17; the second then has 17 of the remaining 83, which is again 17 percent
// overall. At the last one the rest is 15, equal to its weight, so it wins whenever it is reached.
const RoulettePanel::WrapItem& RoulettePanel::DrawSector() const {
    float rest = 100;
    for (const WrapItem& item : allItems) {
        const float r = engine::Random::Range(0.0f, rest);
        rest -= item.ItemRank;
        if (r <= item.ItemRank) return item;
    }
    return allItems.back();
}

void RoulettePanel::ConfirmButton_OnClick() {
    // Allows one new report to the server for the coming spin.
    toUpdateDrawcount = true;
    if (CurrentAmount <= 0) {
        if (MessageBox* box = MessageBox::Share())
            box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey("TurnTablePanel_DrawLimitMessage"));
        return;
    }
    // No active "spin" label means no video was watched yet. The watched callback only switches
    // the label, so the spin itself needs another press.
    if (!textDraw || !textDraw->activeSelf()) {
        CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::LuckydrawAdsOnClick, false);
        Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
        if (!ads) return engine::Log::warning("roulette: no rewarded-video wrapper in the scene; no video");
        engine::Ref<RoulettePanel> self(this);
        ads->Play_IronSource_RewardedVideo(
            0,
            [self] {
                if (self) self->SetSpinLabel(true);
            },
            "luckydraw", nullptr);
        return;
    }
    // Counted down locally at once; the server's number replaces it at the next ResetDrawUI.
    --CurrentAmount;
    if (CurrentAmountText) CurrentAmountText->text = std::to_string(CurrentAmount);
    const WrapItem& won = DrawSector();
    haveReward = true;
    currentDrawID = won.rewardID;
    // A random angle inside the won sector, plus the extra turns that make the wheel go round
    // before it stops.
    finalAngle = engine::Random::Range(won.MinAngle, won.MaxAngle) + kExtraTurns;
    currentLerpRotationTime = 0;
    isStarted = true;
    engine::Log::info("roulette: " + won.ItemName);
}

void RoulettePanel::Update() {
    if (!isStarted) return;
    // Off for the whole spin, which also holds back FinishButton_OnClick until the result is in.
    SetButtonsPressable(false);
    currentLerpRotationTime += engine::Time::deltaTime();
    const float t = std::clamp(currentLerpRotationTime / maxLerpRotationTime, 0.0f, 1.0f);
    // Eases in and out: at a quarter of the time the wheel has covered about 16 percent of the
    // way, at half the time exactly half.
    const float s = t * t * (3 - 2 * t);
    const float angle = startAngle + (finalAngle - startAngle) * s;
    SetWheel(angle);
    // Several frames lie past this angle, so the flag lets only the first of them report and add
    // the diamonds.
    if (angle > kReportAngle && toUpdateDrawcount) {
        toUpdateDrawcount = false;
        ActiveSceneManager::PlayerGetAdsDiamondReward(currentDrawID);
        stackDiamondNum += DiamondsOf(currentDrawID);
    }
    // Rounding may keep the angle from matching exactly, so the elapsed time ends the spin as
    // well.
    if (currentLerpRotationTime > maxLerpRotationTime || angle == finalAngle) {
        SetWheel(finalAngle);
        // The next spin starts where this one stopped: a final angle of 750 becomes 30, the same
        // position without the full turns.
        startAngle = std::fmod(finalAngle, 360.0f);
        SetSpinLabel(false);
        SetButtonsPressable(true);
        isStarted = false;
    }
}

void RoulettePanel::FinishButton_OnClick() {
    if (ExitButton && !ExitButton->interactable) return;
    // Nothing won since opening means there is nothing to show, so the panel closes straight away.
    if (!haveReward) {
        ActiveSceneManager::SetCurrentUI(nullptr);
        Close();
        return;
    }
    SetShown(background.get(), false);
    if (stackKeyNum > 0) {
        SetShown(rewardKeyDisplayObject.get(), true);
        if (rewardKeyAmountText) rewardKeyAmountText->text = "x " + std::to_string(stackKeyNum);
    }
    if (stackDiamondNum > 0) {
        SetShown(rewardDiamondDisplayObject.get(), true);
        if (rewardDiamondAmountText) rewardDiamondAmountText->text = "x " + std::to_string(stackDiamondNum);
    }
    // Cleared only after the texts were filled, so the next visit starts from zero.
    stackKeyNum = 0;
    stackDiamondNum = 0;
    SetShown(showRewardBox.get(), true);
    Invoke("ExitAfterRewardDisplay", kRewardDisplayTime);
}

void RoulettePanel::ExitAfterRewardDisplay() {
    // Puts the panel back as it was before the reward display, with the background visible again,
    // so it can be reopened.
    haveReward = false;
    ActiveSceneManager::RefreshCurrencies();
    SetShown(showRewardBox.get(), false);
    SetShown(rewardKeyDisplayObject.get(), false);
    SetShown(rewardDiamondDisplayObject.get(), false);
    if (rewardKeyAmountText) rewardKeyAmountText->text = "0";
    if (rewardDiamondAmountText) rewardDiamondAmountText->text = "0";
    SetShown(background.get(), true);
    // In play the roulette is reached from the unlock-chapter panel, which becomes current again.
    ActiveSceneManager::SetCurrentUI(ActiveSceneManager::unlockChapterPanel());
    Close();
}
