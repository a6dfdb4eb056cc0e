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

}  // namespace

void CheckDailyDrawFirstAd(std::function<void(bool)> done) {
    if (auto* t = Title()) {
        t->Connection_CheckDailyDrawFirstAd(std::move(done));
    } else if (auto* h = Host()) {
        h->Connection_CheckDailyDrawFirstAd(std::move(done));
    } else {
        Dropped("first-draw check");
    }
}

void PlayerGetDailyDrawReward() {
    if (auto* t = Title()) t->Connection_PlayerGetDailyDrawReward();
    else if (auto* h = Host()) h->Connection_PlayerGetDailyDrawReward();
    else Dropped("daily draw");
}

void GetPlayerDailyRewardRecords() {
    if (auto* t = Title()) t->Connection_GetPlayerDailyRewardRecords();
    else if (auto* h = Host()) h->Connection_GetPlayerDailyRewardRecords();
    else Dropped("daily draws left");
}

void CheckPlayerPayDraw() {
    if (auto* t = Title()) t->Connection_CheckPlayerPayDraw();
    else if (auto* h = Host()) h->Connection_CheckPlayerPayDraw();
    else Dropped("bought draws");
}

void GetPlayerSkinRecord() {
    if (auto* t = Title()) t->Connection_GetPlayerSkinRecord();
    else if (auto* h = Host()) h->Connection_GetPlayerSkinRecord();
    else Dropped("skin record");
}

void StorePurchase(const engine::StoreOrder& order, int shopitemid, std::function<void(bool)> done) {
    if (auto* t = Title()) t->Connection_PlayerStorePurchase(order, shopitemid, std::move(done));
    else if (auto* h = Host()) h->Connection_PlayerStorePurchase(order, shopitemid, std::move(done));
    else Dropped("store order " + order.orderId);
}

void RefreshPlayerInformation() {
    if (auto* t = Title()) {
        engine::Ref<Title_Manager> self(t);
        t->Connect_GetPlayerInformation([self](bool ok) {
            if (self) self->GetPlayerInformation_CallBack(ok);
        }, -1);
    } else if (auto* h = Host()) {
        h->Connect_Get_PlayerInformation();
    }
}

void PlayDrawSound() {
    if (auto* t = Title()) t->Play_Sound(kDrawSound);
    else if (auto* h = Host()) h->Play_Sound(kDrawSound, false);
}

void HideFreeDrawBadge() {
    if (auto* t = Title(); t && t->freeDrawNotification && t->freeDrawNotification->activeSelf())
        t->freeDrawNotification->SetActive(false);
}

void UpdateAssetUI() {
    if (auto* t = Title()) t->UpdateAssetUI();
    else if (auto* h = Host()) h->UpdateAssetUI();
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

}  // namespace EconomyScene
