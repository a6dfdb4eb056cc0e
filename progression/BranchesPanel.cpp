/*
 * Runs the branch chart of one chapter and the purchase of unlimited replay for it.
 * SetSelectedBranchInterface picks the chapter's button group, Show then displays it, and
 * FinishButton_OnClick hides it and returns to the chapter list. CheckReplayUnlocked derives the
 * lock flag that the branch buttons consult for prices. A purchase goes from the server's check of
 * the story's end through a key count and a confirmation to the update request.
 */
#include "progression/BranchesPanel.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "gameplay/BranchPriceText.h"
#include "progression/BranchObject.h"
#include "progression/BranchUnlockTipBox.h"
#include "progression/ChapterChoose_UI.h"
#include "progression/host/TitleHost.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

bool MainStoryEnded() {
    const PlayerData* account = PlayerData::Share();
    return account && account->MainStoryEnded();
}

}  // namespace

void BranchesPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("subGroup", subGroup);
    r("replayUnlockButton", replayUnlockButton);
    r("exitButton", exitButton);
    r("replayUnlockedText", replayUnlockedText);
    r("chapterTitleText", chapterTitleText);
    r("unlockTipBox", unlockTipBox);
    r("hereIcon", hereIcon);
}

void BranchesPanel::Init() {
    engine::Ref<BranchesPanel> self(this);
    if (exitButton)
        exitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    const auto& state = Common_Valuable::ply_cur_GPState();
    showIcon = false;
    const int chapter = state.current_chapter_no;
    // The chapter number indexes subGroup directly, so it is checked against both ends, and an
    // empty slot is skipped.
    if (state.isplaying && chapter >= 0 && chapter < static_cast<int>(subGroup.size()) && subGroup[chapter]) {
        // Passing true includes inactive buttons, which is needed because a group may still be
        // hidden at this point.
        for (BranchObject* button : subGroup[chapter]->GetComponentsInChildren<BranchObject>(true)) {
            // A main line button matches by branch alone, while a fork button also needs the
            // current fork index. The first match places the icon and ends the search.
            if (button->branchID != state.current_branch_no ||
                (button->forkID != -1 && button->forkID != state.currentForkIndex))
                continue;
            if (hereIcon) hereIcon->transform()->setPosition(button->gameObject()->transform()->position());
            showIcon = true;
            break;
        }
    }
    if (MainStoryEnded() && replayUnlockButton)
        replayUnlockButton->onClick.AddListener([self] {
            if (self) self->UnlockButtonOnClick();
        });
}

// Has to run before Show, which activates the group chosen here. Chapter 3 takes its title from
// the keys "Chapter3" and "Title_S1C3".
void BranchesPanel::SetSelectedBranchInterface(int chapter_id) {
    const std::string number = std::to_string(chapter_id);
    if (chapterTitleText)
        chapterTitleText->text = Text("Chapter" + number) + " : " + Text("Title_S1C" + number);
    if (chapter_id < 0 || chapter_id >= static_cast<int>(subGroup.size())) {
        engine::Log::error("branch chart: no group for chapter " + number);
        // Clearing the group keeps Show from displaying the previous chapter's buttons under the
        // new title.
        currentGroup = nullptr;
        return;
    }
    currentGroup = subGroup[static_cast<std::size_t>(chapter_id)];
}

void BranchesPanel::Show() {
    if (TitleHost* title = TitleHost::Get()) {
        engine::Ref<BranchesPanel> self(this);
        // The answer may arrive after the chart is on screen, so the rest of Show doesn't wait for
        // it. The completion refreshes the displayed assets on success.
        title->Connect_GetPlayerInformation(
            [self](bool success) {
                if (self) self->UpdateChapterPanelUI(success);
            },
            -1);
    }
    if (currentGroup) currentGroup->SetActive(true);
    // Init placed the icon for the chapter being played, so it is hidden on the chart of any other
    // chapter.
    if (hereIcon)
        hereIcon->SetActive(showIcon && Common_Valuable::ply_cur_GPState().current_chapter_no ==
                                            Common_Valuable::currentChapterHighlight);
    CheckReplayUnlocked();
}

void BranchesPanel::UpdateChapterPanelUI(bool success) {
    if (!success) return;
    if (TitleHost* title = TitleHost::Get()) title->UpdateAssetUI();
}

void BranchesPanel::TipBoxOff() {
    if (unlockTipBox && unlockTipBox->Shown()) unlockTipBox->CloseOff();
}

void BranchesPanel::FinishButton_OnClick() {
    TipBoxOff();
    if (hereIcon) hereIcon->SetActive(false);
    // The group is hidden while the pointer still refers to it; cleared first, it would stay
    // active and show beside the next chapter's group.
    if (currentGroup) currentGroup->SetActive(false);
    currentGroup = nullptr;
    if (TitleHost* title = TitleHost::Get()) title->SetCurrentUI(title->ChapterListPanel());
    Close();
    gameObject()->SetActive(false);
}

// Three outcomes: before the story's end both the button and the text are hidden, after it the
// button shows the price, and once the chapter is bought the text replaces the button.
void BranchesPanel::CheckReplayUnlocked() {
    const bool ended = MainStoryEnded();
    const auto& owned = Common_Valuable::unlimitReplayChapterList;
    const int chapter = Common_Valuable::currentChapterHighlight;
    // Owning the chapter doesn't count until the main story has ended.
    const bool bought = ended && std::find(owned.begin(), owned.end(), chapter) != owned.end();
    if (ended) {
        const auto& prices = Common_Valuable::unlimitReplayKeyRequirement;
        // A chapter outside the price list gets 0 rather than reading past the end.
        unlimitReplayKeyReq = chapter >= 0 && chapter < static_cast<int>(prices.size())
                                  ? prices[static_cast<std::size_t>(chapter)]
                                  : 0;
    }
    if (replayUnlockButton) {
        replayUnlockButton->gameObject()->SetActive(ended && !bought);
        if (auto* price = replayUnlockButton->gameObject()->GetComponentInChildren<engine::Text>(true))
            price->text = std::to_string(unlimitReplayKeyReq);
    }
    if (replayUnlockedText) replayUnlockedText->gameObject()->SetActive(bought);
    // Branch buttons read this through UnlimitedOpen, so it has to be refreshed whenever the
    // highlighted chapter or the owned list changes.
    isUnlimitReplayLocked = !bought;
}

void BranchesPanel::UnlockButtonOnClick() {
    engine::Log::info("#1");
    if (MainStoryEnded()) {
        engine::Log::info("#2");
        engine::Ref<BranchesPanel> self(this);
        if (TitleHost* title = TitleHost::Get())
            title->Connection_CheckMainEnded([self](bool success) {
                if (self) self->CheckMainEnded_Callback(success);
            });
        return;
    }
    engine::Log::info("#3");
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Text("ChapterUnlimitUnlockRequirement_Text"));
}

void BranchesPanel::CheckMainEnded_Callback(bool success) {
    if (!success) return;
    engine::Log::info("#4");
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    const PlayerData* account = PlayerData::Share();
    const int keys = account ? account->Get_Key_Total() : 0;
    // Compares the price with Get_Key_Total, whereas a single branch uses Get_All_Available_Key.
    // With a price of 10, 9 keys lead to the shortage box and 10 to the confirmation.
    if (keys < unlimitReplayKeyReq) {
        engine::Log::info("#6");
        ShowNotEnoughKeys(
            BranchPriceText::WithNumber("UnlockChapterUnlimitNotEnoughBrief_Text", unlimitReplayKeyReq) +
            "\n" + BranchPriceText::WithNumber("chapterend_unlockbyusingkey_message_part2", keys));
        return;
    }
    engine::Log::info("#5");
    box->Show(
        MessageBoxType::OKCancel,
        BranchPriceText::WithNumber("UnlockChapterUnlimitConfirm_Text", unlimitReplayKeyReq),
        [] {
            if (TitleHost* title = TitleHost::Get())
                title->Connection_UpdateServerUnlimitReplayChapter(Common_Valuable::currentChapterHighlight);
        },
        [] {});
}

// Also serves the branch buttons when they are short of keys, so the message comes from the caller
// and just the heading is added here.
void BranchesPanel::ShowNotEnoughKeys(const std::string& message) {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    engine::Ref<BranchesPanel> self(this);
    // Builds the callback for either destination from a TitleHost member function. The message box
    // is marked as not shown before the shop or draw panel opens, and this panel is passed along
    // to the opener.
    auto open = [self](void (TitleHost::*opener)(UGUI_Panel_UI_Control*)) {
        return [self, opener] {
            TitleHost* title = TitleHost::Get();
            if (!title) return;
            title->SetMessageBoxShown(false);
            (title->*opener)(self.get());
        };
    };
    box->Show(MessageBoxType::ThreeButton, Text("NotEnoughKey") + "\n" + message,
              open(&TitleHost::ShopButton_OnClick), open(&TitleHost::RewardButton_OnClick), [] {});
    box->SetUpButtonText(Text("Shop"), Text("MessageBox_Cancel_Text"), Text("Roulette_Name_Text"));
}

void BranchesPanel::ConfirmUnlockFromServer() {
    engine::Log::info("#7");
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    engine::Ref<BranchesPanel> self(this);
    // The chart is refreshed when the player presses OK. CheckReplayUnlocked then swaps the button
    // for the text, provided the chapter is in the owned list by that time.
    box->Show(MessageBoxType::OK, Text("ChapterUnlimitAlreadyUnlock_Text"), [self] {
        if (TitleHost* title = TitleHost::Get()) title->UpdateAssetUI();
        if (self) self->CheckReplayUnlocked();
    });
}
