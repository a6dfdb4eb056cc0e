/*
 * Lets the shop and the card draw run alike in the title and in a chapter by forwarding each call
 * to the manager of the running scene. Title() and Host() exclude each other through
 * Common_Valuable::inTitleScene, so at most one of the two is used per call. Requests pass through
 * OnManager, which logs and drops them when no manager exists, while sounds and display updates
 * are then skipped silently. ReturnToPrevious and OpenDrawPanel work on the manager's slots for
 * the current and previous panel.
 */
#include "progression/EconomyScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/StoreProducts.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/UnshownDraws.h"
#include "net/runner/HostRequests.h"
#include "progression/RewardPanel_V2.h"
#include "progression/host/TitleHost.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterRequests.h"

namespace EconomyScene {

namespace {

constexpr int kDrawSound = 253;

TitleHost* Title() { return Common_Valuable::inTitleScene ? TitleHost::Get() : nullptr; }
// The chapter host's role, or none in the title scene.
template <class Role>
Role* Host(Role* (*role)()) {
    // The getter, such as &ChapterHost::Hud, is called only outside the title scene; callers must
    // still test the result for null.
    return Common_Valuable::inTitleScene ? nullptr : role();
}

void Dropped(std::string_view what) {
    engine::Log::warning(std::string(what) + ": no scene manager in the running scene; nothing sent");
}

// Runs `call` on whichever manager the running scene has; both name these wrappers alike.
template <class Call>
void OnManager(std::string_view what, Call call) {
    // A generic lambda is compiled for the type each branch passes, so a wrapper missing on either
    // manager breaks the build.
    if (auto* t = Title())
        call(t->SceneRequests());
    else if (HostRequests* h = Host(&ChapterHost::SceneRequests))
        call(*h);
    else
        Dropped(what);
}

}  // namespace

void CheckDailyDrawFirstAd(std::function<void(bool)> done) {
    // The lambda runs before OnManager returns, so the reference to `done` is still valid when it
    // is moved on. A dropped request never calls `done`.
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
    // The order id is part of the label, so a dropped order can be found in the log.
    OnManager("store order " + order.orderId,
              [&](auto& m) { m.Connection_PlayerStorePurchase(order, shopitemid, std::move(done)); });
}

void RefreshPlayerInformation() {
    if (auto* t = Title()) {
        t->RefreshPlayerInformation();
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
    // Only the title has this badge to hide; in a chapter the call does nothing.
    if (auto* t = Title()) t->HideFreeDrawBadge();
}

void UpdateAssetUI() {
    if (auto* t = Title())
        t->UpdateAssetUI();
    else if (auto* h = Host(&ChapterHost::Hud))
        h->UpdateAssetUI();
}

void SendUnshownDraws() {
    UnshownDraws::SendKept([](bool cardToShow) {
        UpdateAssetUI();
        if (!cardToShow) return;
        // The panel is looked up when the answer arrives, so it belongs to the scene running then.
        // A missing panel or one of another type gives null, and no card is revealed.
        if (auto* panel = dynamic_cast<RewardPanel_V2*>(DrawPanel())) panel->RevealGrantedCard();
    });
}

void ReturnToPrevious(UGUI_Panel_UI_Control& panel, bool closeWithout) {
    UGUI_Panel_UI_Control* next = nullptr;
    if (auto* t = Title()) {
        // The slot is emptied before it is read: what CurrentUI() returns afterwards is taken as
        // the panel to go back to.
        t->SetCurrentUI(nullptr);
        next = t->CurrentUI();
    } else if (auto* h = Host(&ChapterHost::Hud)) {
        h->SetCurrentUI(nullptr);
        next = h->CurrentUI();
    }
    // Finding `panel` itself counts as having no previous panel, so it never switches to itself;
    // without closeWithout it then stays open.
    if (next && next != &panel) {
        panel.SwitchUI(next);
    } else if (closeWithout) {
        panel.Close();
    }
}

UGUI_Panel_UI_Control* ShopPanel() {
    if (auto* t = Title()) return t->ShopPanel();
    if (auto* h = Host(&ChapterHost::Panels)) return h->ShopPanel();
    return nullptr;
}

UGUI_Panel_UI_Control* DrawPanel() {
    if (auto* t = Title()) return t->DrawPanel();
    if (auto* h = Host(&ChapterHost::Panels)) return h->DrawPanel();
    return nullptr;
}

void OpenDrawPanel() {
    if (auto* t = Title()) {
        UGUI_Panel_UI_Control* panel = t->DrawPanel();
        if (!panel) return;
        // Opened over the shop, the shop is recorded as previous; if the draw panel is already
        // current, null is recorded, so it cannot return to itself.
        UGUI_Panel_UI_Control* last = t->CurrentUI() == panel ? nullptr : t->CurrentUI();
        t->SetCurrentUI(panel);
        // `last` was read before SetCurrentUI changed the slot and is written after it, so this
        // value stands.
        t->SetPreviousUI(last);
        panel->Open();
        return;
    }
    ChapterPanels* panels = Host(&ChapterHost::Panels);
    ChapterHud* hud = Host(&ChapterHost::Hud);
    // A chapter needs both roles: one supplies the panel, the other holds the slots.
    if (!panels || !hud) return Dropped("draw panel");
    UGUI_Panel_UI_Control* panel = panels->DrawPanel();
    if (!panel) return;
    UGUI_Panel_UI_Control* last = hud->CurrentUI() == panel ? nullptr : hud->CurrentUI();
    hud->SetCurrentUI(panel);
    hud->SetPreviousUI(last);
    panel->Open();
}

}  // namespace EconomyScene
