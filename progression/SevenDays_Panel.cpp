/*
 * Draws a reward cycle from a text record and runs the claim of its current day. A claim goes from
 * a question box to a rewarded video and a server request, and resumes in WatchedAdCallback. From
 * there Update flies the day's icon to the local origin, and a delayed FinishDisplayReward hides
 * it and ends the claim. The front blocker covers the panel meanwhile; claiming_, onDisplay and
 * onHoldAfterDisplay tell Show whether it may lower it early.
 */
#include "progression/SevenDays_Panel.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/data_Numbers.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "progression/host/TitleHost.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// The claim's video has not ended yet: its reward is still to come.
bool VideoPending() {
    const Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    return ads && ads->RewardAction;
}

}  // namespace

void SevenDays_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("dailyIcons", dailyIcons);
    r("finishTicks", finishTicks);
    r("AdButton", AdButton);
    r("BackButton", BackButton);
    r("displayIcon", displayIcon);
    r("frontBlocker", frontBlocker);
    r("normalSize", normalSize);
}

void SevenDays_Panel::bindMethods(engine::MethodBinder& m) {
    UGUI_Panel_UI_Control::bindMethods(m);
    // Update hands this name to Invoke as a string, so the two spellings have to match for the
    // display to end.
    m("FinishDisplayReward", &SevenDays_Panel::FinishDisplayReward);
}

void SevenDays_Panel::Init() {
    engine::Ref<SevenDays_Panel> self(this);
    if (AdButton)
        AdButton->onClick.AddListener([self] {
            if (self) self->AdButtonOnClick();
        });
    if (BackButton)
        BackButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
}

void SevenDays_Panel::Start() {
    if (!IsOpen()) Close();
}

// Splits the record at the first ';'. With seven icons, "3;1" gives day 3 and sets todayUsed,
// "3;0" gives day 3 not yet used, and "8;0", "0;1" or a text without ';' gives no day. A failure
// returns before todayUsed is written, so the caller has to clear it.
std::optional<int> SevenDays_Panel::RecordDay() {
    const auto& record = Common_Valuable::dailyRewardRecord;
    const std::string_view text = record ? std::string_view(*record) : std::string_view();
    const auto split = text.find(';');
    const auto parsed =
        split == std::string_view::npos ? std::nullopt : data_numbers::Strict(text.substr(0, split));
    if (!parsed || *parsed < 1 || *parsed > static_cast<int>(dailyIcons.size())) {
        engine::Log::warning("seven days: the record \"" + std::string(text) + "\" names no day of the " +
                             std::to_string(dailyIcons.size()) + " icons; no day drawn");
        return std::nullopt;
    }
    todayUsed = text.substr(split + 1) == "1";
    return *parsed;
}

void SevenDays_Panel::DrawDays() {
    const std::optional<int> recorded = RecordDay();
    recordUsable_ = recorded.has_value();
    day = recorded.value_or(0);
    if (!recorded) todayUsed = false;
    // With day 3 not yet used, icons 0 to 2 are lit and ticks 0 and 1 are on; once it is used,
    // tick 2 joins them. The tick list may be shorter than the icon list.
    for (std::size_t i = 0; i < dailyIcons.size(); ++i) {
        const int icon = static_cast<int>(i);
        const bool shown = recorded && icon <= day - 1;
        const bool ticked = recorded && (icon < day - 1 || (icon == day - 1 && todayUsed));
        if (dailyIcons[i]) dailyIcons[i]->color = shown ? kPastOrToday : kLater;
        if (i < finishTicks.size() && finishTicks[i]) finishTicks[i]->gameObject()->SetActive(ticked);
    }
}

void SevenDays_Panel::SetBlocker(bool up) {
    if (frontBlocker) frontBlocker->SetActive(up);
}

void SevenDays_Panel::Show() {
    recordLoaded = true;
    DrawDays();
    // A refused grant ends in the runner's box without a completion: the next opening lowers the
    // blocker, or the panel would stay covered for the rest of the scene.
    const bool claimUnderWay = onDisplay || onHoldAfterDisplay || (claiming_ && VideoPending());
    if (!claimUnderWay) {
        claiming_ = false;
        SetBlocker(false);
    }
}

void SevenDays_Panel::AdButtonOnClick() {
    if (!recordUsable_) {
        engine::Log::warning("seven days: no day to claim in the record shown");
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (todayUsed) {
        FinishButton_OnClick();
        if (box) box->Show(MessageBoxType::OK, Text("DailyRewardIsAlreadyTaken_Text"));
        return;
    }
    if (!box) {
        engine::Log::warning("seven days: no message box to ask for the video");
        return;
    }
    // Raised before the question so that the panel stays covered while the box and the video run.
    SetBlocker(true);
    recordLoaded = false;
    engine::Ref<SevenDays_Panel> self(this);
    box->Show(
        MessageBoxType::OKCancel, Text("Roulette_AdButton_Text"),
        [self] {
            if (self) self->PlayVideo();
        },
        [self] {
            if (self) self->SetBlocker(false);
        });
}

void SevenDays_Panel::PlayVideo() {
    claiming_ = true;
    engine::Ref<SevenDays_Panel> self(this);
    // One ending for a missing wrapper and a failed video alike. Success does not end the claim:
    // the blocker stays up until WatchedAdCallback or Show takes it further.
    auto failed = [self] {
        if (!self) return;
        self->claiming_ = false;
        self->SetBlocker(false);
        self->recordLoaded = true;
    };
    Customer_Ads_Manager* ads = Customer_Ads_Manager::Share();
    if (!ads) {
        engine::Log::warning(
            "seven days: no rewarded-video wrapper in the scene; the video counts as failed");
        failed();
        return;
    }
    ads->Play_IronSource_RewardedVideo(
        0,
        [] {
            if (TitleHost* title = TitleHost::Get()) title->ServerPlayerGetDailyAdReward();
        },
        "", failed);
}

void SevenDays_Panel::WatchedAdCallback(bool success) {
    if (!success) return;
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::GetSevenDayReward, false);
    recordLoaded = true;
    DrawDays();
    // DrawDays has just renewed recordUsable_, and a usable record means day lies between 1 and
    // the icon count, so day - 1 is a valid index. Without a usable day or an icon to fly, the
    // claim ends here.
    if (recordUsable_ && displayIcon && dailyIcons[day - 1]) {
        const engine::Image& today = *dailyIcons[day - 1];
        displayIcon->sprite = today.sprite;
        displayIcon->gameObject()->transform()->setLocalPosition(
            today.gameObject()->transform()->localPosition());
        displayIcon->gameObject()->SetActive(true);
        startTime = engine::Time::time();
        lerpRatio = 0;
        onDisplay = true;
    } else {
        claiming_ = false;
        SetBlocker(false);
    }
    if (TitleHost* title = TitleHost::Get()) title->GetPlayerInformation_CallBack(true);
}

void SevenDays_Panel::Update() {
    if (!onDisplay || !displayIcon) return;
    lerpRatio = std::min(1.0f, (engine::Time::time() - startTime) * kFlyRate);
    engine::Transform* icon = displayIcon->gameObject()->transform();
    // Each step starts from where the icon is now, so the ratio applies to the remaining way: 0.1
    // s after the start it is 0.2 and a fifth of the rest is covered. From 0.5 s on it is 1, which
    // puts the icon exactly on the origin at twice normalSize.
    icon->setLocalPosition(engine::Vector3::Lerp(icon->localPosition(), engine::Vector3{}, lerpRatio));
    icon->setLocalScale(engine::Vector3::Lerp(icon->localScale(), normalSize * 2.0f, lerpRatio));
    if (lerpRatio >= 1) {
        // The two flags change hands in one step, so Show still sees a claim under way during the
        // hold and leaves the blocker up.
        onDisplay = false;
        onHoldAfterDisplay = true;
        Invoke("FinishDisplayReward", kHoldAfterFly);
    }
}

void SevenDays_Panel::FinishDisplayReward() {
    onHoldAfterDisplay = false;
    claiming_ = false;
    if (displayIcon) {
        displayIcon->gameObject()->SetActive(false);
        // Undoes the growth, since the next fly-in sets the icon's position but starts from
        // whatever scale it finds.
        displayIcon->gameObject()->transform()->setLocalScale(normalSize);
    }
    SetBlocker(false);
}

void SevenDays_Panel::FinishButton_OnClick() {
    TitleHost* title = TitleHost::Get();
    if (!title) return Close();
    title->SetCurrentUI(title->MainMenuPanel());
    SwitchUI(title->MainMenuPanel());
}
