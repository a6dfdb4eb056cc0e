#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The older prize wheel: six diamond sectors, one spin per watched video. No screen of the game
// opens it; it works in either scene through the manager in charge's wrappers.
class RoulettePanel : public UGUI_Panel_UI_Control {
public:
    // One sector of the wheel.
    struct WrapItem {
        std::string ItemName;
        float ItemRank = 0;  // weight in percent
        float MinAngle = 0, MaxAngle = 0;
        int rewardID = 0;
    };

    static constexpr float kExtraTurns = 1440;
    // The angle past which the spin's win is reported.
    static constexpr float kReportAngle = 1400;
    static constexpr float kRewardDisplayTime = 2;
    // The diamonds of a sector, by its reward id.
    static int DiamondsOf(int rewardID);

    engine::Ref<engine::Button> ExitButton, ConfirmButton;
    engine::Ref<engine::GameObject> Roulette;
    int CurrentAmount = 0;
    engine::Ref<engine::Text> CurrentAmountText;
    engine::Ref<engine::GameObject> textDraw, textAd;
    engine::Ref<engine::GameObject> background, showRewardBox, rewardKeyDisplayObject,
        rewardDiamondDisplayObject;
    engine::Ref<engine::Text> rewardKeyAmountText, rewardDiamondAmountText;
    int currentDrawID = 0;
    bool toUpdateDrawcount = false;
    int stackKeyNum = 0;
    int stackDiamondNum = 0;
    bool haveReward = false;
    float finalAngle = 0, startAngle = 0, currentLerpRotationTime = 0;
    float maxLerpRotationTime = 4;
    bool isStarted = false;
    std::vector<WrapItem> allItems;

    void Show() override;
    void ConfirmButton_OnClick();
    void FinishButton_OnClick() override;
    void ExitAfterRewardDisplay();
    void ResetDrawUI();
    void UpdateCountRecordFromServer(std::string countMsg);
    // The sector a draw of the seedable random source lands in: each with its weight in percent.
    const WrapItem& DrawSector() const;

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
    void bindMethods(engine::MethodBinder& m) override;

private:
    void SetWheel(float angle);
    void SetSpinLabel(bool spin);
    void SetButtonsPressable(bool pressable);
};

ENGINE_REGISTER_COMPONENT(RoulettePanel);
