/*
 * Connects a dialog's three buttons to whichever scene host is running, with
 * Common_Valuable::inTitleScene choosing between the title's host and the chapter's. The shop and
 * draw buttons tell the host which panel to come back to and then close the dialog, while the
 * close button puts that same panel back into the host's current slot itself. The setters only
 * fill in texts, visibility and the chosen chapter, and can be called in any order.
 */
#include "progression/UnlockChapterChoosePanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/FontCollection_Manager.h"
#include "progression/ChapterChoose_UI.h"
#include "progression/host/TitleHost.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"

void UnlockChapterChoosePanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("CloseButton", CloseButton);
    r("ShopPanelButton", ShopPanelButton);
    r("LuckyDrawPanelButton", LuckyDrawPanelButton);
    r("UnlockChapterText", UnlockChapterText);
    r("ShopPanelButtonText", ShopPanelButtonText);
    r("LuckyDrawButtonText", LuckyDrawButtonText);
}

void UnlockChapterChoosePanel::Init() {
    // The listeners hold this Ref instead of a bare `this` and test it at each click, so a click
    // does nothing once the Ref reads as empty.
    engine::Ref<UnlockChapterChoosePanel> self(this);
    if (CloseButton)
        CloseButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    if (ShopPanelButton)
        ShopPanelButton->onClick.AddListener([self] {
            if (self) self->ShopPanelButton_OnClick();
        });
    if (LuckyDrawPanelButton)
        LuckyDrawPanelButton->onClick.AddListener([self] {
            if (self) self->RoulettePanelButton_OnClick();
        });
}

// Only claims the host's current-panel slot; with no host to be found, nothing changes.
void UnlockChapterChoosePanel::Show() {
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->SetCurrentUI(this);
    } else if (ChapterHud* host = ChapterHost::Hud()) {
        host->SetCurrentUI(this);
    }
}

void UnlockChapterChoosePanel::ShopPanelButton_OnClick() {
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->ShopButton_OnClick(title->ChapterListPanel());
    } else if (ChapterPanels* host = ChapterHost::Panels()) {
        host->ShopPanelButton_OnClick(host->ChapterEndControl());
    }
    Close();
}

void UnlockChapterChoosePanel::RoulettePanelButton_OnClick() {
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->RewardButton_OnClick(title->ChapterListPanel());
    } else if (ChapterPanels* host = ChapterHost::Panels()) {
        host->RewardButton_OnClick(host->ChapterEndControl());
    }
    Close();
}

void UnlockChapterChoosePanel::FinishButton_OnClick() {
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->SetCurrentUI(title->ChapterListPanel());
    } else if (ChapterHud* host = ChapterHost::Hud(); host && ChapterHost::Panels()) {
        // Both roles are needed here: the Hud owns the slot and Panels supplies the chapter-end
        // control to put in it.
        host->SetCurrentUI(ChapterHost::Panels()->ChapterEndControl());
    }
    // Runs even when no host was found, so the dialog can be dismissed in every case.
    Close();
}

void UnlockChapterChoosePanel::SetChooseunlockchapter(Story s, int c) {
    chooseunlockStory = s;
    chooseunlockchapter = c;
}

void UnlockChapterChoosePanel::SetPanelText(std::string_view t) {
    if (!UnlockChapterText) return;
    // The text is set before the font lookup, so it changes even when no font collection exists.
    UnlockChapterText->text = std::string(t);
    const FontCollection_Manager* fonts = FontCollection_Manager::Share();
    if (!fonts) return;
    // English and Japanese share font_zh; zh_tw keeps whatever font the text already has.
    switch (Common_Valuable::choose_Lan) {
        case Language::zh_cn: UnlockChapterText->font = fonts->font_cn; break;
        case Language::en:
        case Language::jp: UnlockChapterText->font = fonts->font_zh; break;
        case Language::zh_tw: break;
    }
}

void UnlockChapterChoosePanel::SetButtonOnOff(bool L, bool R) {
    if (ShopPanelButton) ShopPanelButton->gameObject()->SetActive(L);
    if (LuckyDrawPanelButton) LuckyDrawPanelButton->gameObject()->SetActive(R);
}

void UnlockChapterChoosePanel::SetButtonText(std::string_view LT, std::string_view RT) {
    if (ShopPanelButtonText) ShopPanelButtonText->text = std::string(LT);
    if (LuckyDrawButtonText) LuckyDrawButtonText->text = std::string(RT);
}
