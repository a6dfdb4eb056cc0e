#include "progression/EconomyScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/StoreProducts.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/GamePlay_Manager.h"
#include "title/Title_Manager.h"

namespace EconomyScene {

namespace {

constexpr int kDrawSound = 253;

Title_Manager* Title() { return Common_Valuable::inTitleScene ? Title_Manager::Share() : nullptr; }
GamePlay_Manager* Host() { return Common_Valuable::inTitleScene ? nullptr : GamePlay_Manager::Share(); }

void Dropped(std::string_view what) {
    engine::Log::warning(std::string(what) + ": no scene manager in the running scene; nothing sent");
}

// Runs `call` on whichever manager the running scene has; both name these wrappers alike.
template <class Call>
void OnManager(std::string_view what, Call call) {
    if (auto* t = Title())
        call(*t);
    else if (auto* h = Host())
        call(*h);
    else
        Dropped(what);
}

}  // namespace

void CheckDailyDrawFirstAd(std::function<void(bool)> done) {
    OnManager("first-draw check", [&](auto& m) { m.Connection_CheckDailyDrawFirstAd(std::move(done)); });
}

void PlayerGetDailyDrawReward() {
    OnManager("daily draw", [](auto& m) { m.Connection_PlayerGetDailyDrawReward(); });
}

void GetPlayerDailyRewardRecords() {
    OnManager("daily draws left", [](auto& m) { m.Connection_GetPlayerDailyRewardRecords(); });
}

void CheckPlayerPayDraw() {
    OnManager("bought draws", [](auto& m) { m.Connection_CheckPlayerPayDraw(); });
}

void GetPlayerSkinRecord() {
    OnManager("skin record", [](auto& m) { m.Connection_GetPlayerSkinRecord(); });
}

void StorePurchase(const engine::StoreOrder& order, int shopitemid, std::function<void(bool)> done) {
    OnManager("store order " + order.orderId,
              [&](auto& m) { m.Connection_PlayerStorePurchase(order, shopitemid, std::move(done)); });
}

void RefreshPlayerInformation() {
    if (auto* t = Title()) {
        engine::Ref<Title_Manager> self(t);
        t->Connect_GetPlayerInformation(
            [self](bool ok) {
                if (self) self->GetPlayerInformation_CallBack(ok);
            },
            -1);
    } else if (auto* h = Host()) {
        h->Connect_Get_PlayerInformation();
    }
}

void PlayDrawSound() {
    if (auto* t = Title())
        t->Play_Sound(kDrawSound);
    else if (auto* h = Host())
        h->Play_Sound(kDrawSound, false);
}

void HideFreeDrawBadge() {
    if (auto* t = Title(); t && t->freeDrawNotification && t->freeDrawNotification->activeSelf())
        t->freeDrawNotification->SetActive(false);
}

void UpdateAssetUI() {
    if (auto* t = Title())
        t->UpdateAssetUI();
    else if (auto* h = Host())
        h->UpdateAssetUI();
}

void ReturnToPrevious(UGUI_Panel_UI_Control& panel, bool closeWithout) {
    UGUI_Panel_UI_Control* next = nullptr;
    if (auto* t = Title()) {
        t->SetCurrentUI(nullptr);
        next = t->currentUI.get();
    } else if (auto* h = Host()) {
        h->SetCurrentUI(nullptr);
        next = h->currentUI.get();
    }
    if (next && next != &panel) {
        panel.SwitchUI(next);
    } else if (closeWithout) {
        panel.Close();
    }
}

UGUI_Panel_UI_Control* ShopPanel() {
    if (auto* t = Title()) return t->S2_ShopPanel.get();
    if (auto* h = Host()) return h->S2_ShopPanel.get();
    return nullptr;
}

UGUI_Panel_UI_Control* DrawPanel() {
    if (auto* t = Title()) return t->Reward_Panel.get();
    if (auto* h = Host()) return h->Reward_Panel.get();
    return nullptr;
}

void OpenDrawPanel() {
    OnManager("draw panel", [](auto& m) {
        UGUI_Panel_UI_Control* panel = m.Reward_Panel.get();
        if (!panel) return;
        UGUI_Panel_UI_Control* last = m.currentUI.get() == panel ? nullptr : m.currentUI.get();
        m.SetCurrentUI(panel);
        m.previousUI_Panel = last;
        panel->Open();
    });
}

}  // namespace EconomyScene
