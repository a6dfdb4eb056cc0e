/*
 * Offers two packages and the shop from within a chapter. Init wires the four buttons to their
 * handlers; the package buttons only show a message, while the shop button hands the screen over
 * to the chapter's shop panel. Nothing is bought or recorded here.
 */
#include "progression/PostChapterOneAd_Panel.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"

namespace {

void ShowOk(std::string_view key) {
    // Without a shared message box the press has no visible effect.
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
}

}  // namespace

void PostChapterOneAd_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("background", background);
    r("packageA_Button", packageA_Button);
    r("packageB_Button", packageB_Button);
    r("shop_Button", shop_Button);
    r("Exit_Button", Exit_Button);
}

void PostChapterOneAd_Panel::Init() {
    engine::Ref<PostChapterOneAd_Panel> self(this);
    // One helper serves all the buttons by taking the handler as a member pointer. An unset button
    // is skipped, and the captured handle is tested at each click before the call.
    auto wire = [self](const engine::Ref<engine::Button>& button, void (PostChapterOneAd_Panel::*handler)()) {
        if (button)
            button->onClick.AddListener([self, handler] {
                if (self) (self.get()->*handler)();
            });
    };
    wire(packageA_Button, &PostChapterOneAd_Panel::PackageA_OnClick);
    wire(packageB_Button, &PostChapterOneAd_Panel::PackageB_OnClick);
    wire(shop_Button, &PostChapterOneAd_Panel::ShopButtonOnClick);
    wire(Exit_Button, &PostChapterOneAd_Panel::FinishButton_OnClick);
    ResizePanelBackground(background.get());
}

void PostChapterOneAd_Panel::PackageA_OnClick() { ShowOk("S2ShopPanel_AdvancePackage_AlreadyPurchased"); }

void PostChapterOneAd_Panel::PackageB_OnClick() { ShowOk("S2ShopPanel_BeginnerPackB_AlreadyPurchased"); }

void PostChapterOneAd_Panel::ShopButtonOnClick() {
    ChapterPanels* host = ChapterHost::Panels();
    UGUI_Panel_UI_Control* shop = host ? host->ShopPanel() : nullptr;
    ChapterHud* hud = ChapterHost::Hud();
    // Both are checked before anything changes, so a missing one can't leave the offer half
    // switched.
    if (!shop || !hud) {
        engine::Log::warning("chapter-one offer: the scene has no shop; the offer stays open");
        return;
    }
    // The HUD learns of the new current panel before the offer gives way to it.
    hud->SetCurrentUI(shop);
    SwitchUI(shop);
}
