#include "progression/EconomyScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/StoreProducts.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/runner/HostRequests.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterRequests.h"
#include "title/Title_Manager.h"

namespace EconomyScene {

namespace {

constexpr int kDrawSound = 253;

Title_Manager* Title() { return Common_Valuable::inTitleScene ? Title_Manager::Share() : nullptr; }
// The chapter host's role, or none in the title scene.
template <class Role>
Role* Host(Role* (*role)()) {
    return Common_Valuable::inTitleScene ? nullptr : role();
}

void Dropped(std::string_view what) {
    engine::Log::warning(std::string(what) + ": no scene manager in the running scene; nothing sent");
}

// Runs `call` on whichever manager the running scene has; both name these wrappers alike.
template <class Call>
void OnManager(std::string_view what, Call call) {
    if (auto* t = Title())
        call(*t);
    else if (HostRequests* h = Host(&ChapterHost::SceneRequests))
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
    } else if (auto* h = Host(&ChapterHost::Requests)) {
        h->Connect_Get_PlayerInformation();
    }
}

void PlayDrawSound() {
    if (auto* t = Title())
        t->Play_Sound(kDrawSound);
    else if (auto* h = Host(&ChapterHost::Media))
        h->Play_Sound(kDrawSound, false);
}

void HideFreeDrawBadge() {
    if (auto* t = Title(); t && t->freeDrawNotification && t->freeDrawNotification->activeSelf())
        t->freeDrawNotification->SetActive(false);
}

void UpdateAssetUI() {
    if (auto* t = Title())
        t->UpdateAssetUI();
    else if (auto* h = Host(&ChapterHost::Hud))
        h->UpdateAssetUI();
}

void ReturnToPrevious(UGUI_Panel_UI_Control& panel, bool closeWithout) {
    UGUI_Panel_UI_Control* next = nullptr;
    if (auto* t = Title()) {
        t->SetCurrentUI(nullptr);
        next = t->currentUI.get();
    } else if (auto* h = Host(&ChapterHost::Hud)) {
        h->SetCurrentUI(nullptr);
        next = h->CurrentUI();
    }
    if (next && next != &panel) {
        panel.SwitchUI(next);
    } else if (closeWithout) {
        panel.Close();
    }
}

UGUI_Panel_UI_Control* ShopPanel() {
    if (auto* t = Title()) return t->S2_ShopPanel.get();
    if (auto* h = Host(&ChapterHost::Panels)) return h->ShopPanel();
    return nullptr;
}

UGUI_Panel_UI_Control* DrawPanel() {
    if (auto* t = Title()) return t->Reward_Panel.get();
    if (auto* h = Host(&ChapterHost::Panels)) return h->DrawPanel();
    return nullptr;
}

void OpenDrawPanel() {
    if (auto* t = Title()) {
        UGUI_Panel_UI_Control* panel = t->Reward_Panel.get();
        if (!panel) return;
        UGUI_Panel_UI_Control* last = t->currentUI.get() == panel ? nullptr : t->currentUI.get();
        t->SetCurrentUI(panel);
        t->previousUI_Panel = last;
        panel->Open();
        return;
    }
    ChapterPanels* panels = Host(&ChapterHost::Panels);
    ChapterHud* hud = Host(&ChapterHost::Hud);
    if (!panels || !hud) return Dropped("draw panel");
    UGUI_Panel_UI_Control* panel = panels->DrawPanel();
    if (!panel) return;
    UGUI_Panel_UI_Control* last = hud->CurrentUI() == panel ? nullptr : hud->CurrentUI();
    hud->SetCurrentUI(panel);
    hud->SetPreviousUI(last);
    panel->Open();
}

}  // namespace EconomyScene
