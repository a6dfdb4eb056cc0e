#pragma once

#include <optional>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

// The title's seven-day reward: shows the days of the cycle from the server's record and claims
// today's reward for one watched video; the granted day's icon then flies to the panel's centre.
class SevenDays_Panel : public UGUI_Panel_UI_Control, public SevenDaysPanelOps {
public:
    static constexpr engine::Color kPastOrToday = engine::Color::white();
    static constexpr engine::Color kLater = {0.45f, 0.45f, 0.45f, 1};
    // The fly-in lasts 1 / kFlyRate seconds; the icon stays this long after it.
    static constexpr float kFlyRate = 2;
    static constexpr float kHoldAfterFly = 1;

    std::vector<engine::Ref<engine::Image>> dailyIcons, finishTicks;
    engine::Ref<engine::Button> AdButton, BackButton;
    engine::Ref<engine::Image> displayIcon;
    engine::Ref<engine::GameObject> frontBlocker;
    int day = 0;
    bool todayUsed = false;
    bool onDisplay = false;
    bool onHoldAfterDisplay = false;
    float startTime = 0;
    float lerpRatio = 0;
    engine::Vector3 normalSize = engine::Vector3::one();

    void Show() override;
    void AdButtonOnClick();
    void WatchedAdCallback(bool success) override;
    void FinishDisplayReward();
    void FinishButton_OnClick() override;

    void Update() override;
    void Start() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
    void bindMethods(engine::MethodBinder& m) override;

private:
    // The record's day, when it is one the icons can show.
    std::optional<int> RecordDay();
    void DrawDays();
    void SetBlocker(bool up);
    void PlayVideo();

    // The shown record names a day the icons hold: only then can today's reward be claimed.
    bool recordUsable_ = false;
    // From the claim's question until the fly-in has ended (or the claim was given up).
    bool claiming_ = false;
};

ENGINE_REGISTER_COMPONENT(SevenDays_Panel);
