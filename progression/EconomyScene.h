#pragma once

#include <functional>

namespace engine {
struct StoreOrder;
}
class UGUI_Panel_UI_Control;

// The running scene's manager (the title's or the gameplay scene's, by Common_Valuable::inTitleScene)
// as the shop and the card draw use it: its request wrappers, its sound and its panel slot. Without
// a manager the request is logged and dropped.
namespace EconomyScene {

void CheckDailyDrawFirstAd(std::function<void(bool)> done);
void PlayerGetDailyDrawReward();
void GetPlayerDailyRewardRecords();
void CheckPlayerPayDraw();
void GetPlayerSkinRecord();
void StorePurchase(const engine::StoreOrder& order, int shopitemid, std::function<void(bool)> done);
// Re-reads the player's currencies (an open shop redraws itself on the answer).
void RefreshPlayerInformation();
void PlayDrawSound();
void HideFreeDrawBadge();
void UpdateAssetUI();
// Asks again for the day's draws whose card was never shown; the draw panel shows each card answered.
void SendUnshownDraws();
// Returns from `panel` to the manager's recorded previous panel; `closeWithout`: close `panel`
// when none was recorded.
void ReturnToPrevious(UGUI_Panel_UI_Control& panel, bool closeWithout);
// The scene's shop and card-draw panels.
UGUI_Panel_UI_Control* ShopPanel();
UGUI_Panel_UI_Control* DrawPanel();
// Opens the draw panel over the current panel, which it returns to (no button of the scene was pressed).
void OpenDrawPanel();

}  // namespace EconomyScene
