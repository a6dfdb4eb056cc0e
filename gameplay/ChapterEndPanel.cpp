/*
 * Shows the end-of-chapter box and turns its buttons into an unlock, a replay, the side stories or
 * the title. Show works out nextBranchID, which the button handlers and the offers read later, so
 * it has to run before them. Price dialogs are left to NextBranchOffer, which gets a cancel
 * callback that restores the box; payment, loading and requests go through the ChapterHost
 * interfaces. The clicked flag drops a second press while the first is being handled, so each way
 * back to the box has to clear it.
 */
#include "gameplay/ChapterEndPanel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/StringExtension.h"
#include "foundation/TextLocalization.h"
#include "gameplay/NextBranchOffer.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterPlay.h"
#include "story/host/ChapterRequests.h"

namespace {

using AltDebug::Debug;

// Up to this unlocked branch the next chapter's branch is unlocked with voice without asking.
constexpr int kVoiceChosenUpTo = 10;

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Without a shared story handler the answer is false, and the panel behaves as for an ordinary
// chapter.
bool LastBranchOfStory() {
    const auto* story = GamePlay_StorySceneHandler::Share();
    return story && story->isLastBranchOfStory;
}

}  // namespace

void ChapterEndPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("transitionBackgrounds", transitionBackgrounds);
    r("nextChapterBlock", nextChapterBlock);
    r("chapterEndBlock", chapterEndBlock);
    r("nextTitleText", nextTitleText);
    r("fixedText", fixedText);
    r("nextDescriptionText", nextDescriptionText);
    r("anim", anim);
    r("NextChapter_Button", NextChapter_Button);
    r("ReturnTitle_Button", ReturnTitle_Button);
    r("ConfirmEnd_Button", ConfirmEnd_Button);
}

void ChapterEndPanel::Init() {
    // An animator set on the scene wins; the one on the panel's own object is only the fallback.
    if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
    BindClick(NextChapter_Button, this, &ChapterEndPanel::NextChapterButton_OnClick);
    BindClick(ReturnTitle_Button, this, &ChapterEndPanel::ReturnTitleButton_OnClick);
    BindClick(ConfirmEnd_Button, this, &ChapterEndPanel::CloseChapterEndBlock);
}

void ChapterEndPanel::Show() {
    if (ChapterHud* hud = ChapterHost::Hud()) hud->SetCurrentUI(this);
    ChapterPanels* host = ChapterHost::Panels();
    // NextChapterButton_OnClick switches the animator off, so a panel that comes back has to
    // enable it before PlayChapterNew below.
    if (anim) anim->setEnabled(true);

    nextBranchID = Common_Valuable::GetNextBranchID(-1);
    const bool lastOfStory = LastBranchOfStory();
    const int nextChapter = Common_Valuable::choose_chapter_id + 1;
    // A result of -1 means there is no next branch. In that case, and after the story's last
    // branch, the voice and lock fields keep their earlier values, as nothing is going to be
    // offered from them.
    if (nextBranchID != -1 && !lastOfStory) {
        const auto& branches = Common_Valuable::branchData;
        const auto data = std::find_if(branches.begin(), branches.end(),
                                       [this](const BranchData& b) { return b.branchID == nextBranchID; });
        if (data != branches.end())
            nextHasVoice = data->hasVoice;
        else
            engine::Log::warning("chapter end: branch " + std::to_string(nextBranchID) +
                                 " has no settings; its voice is taken as before");
        unlimitReplayLocked = !NextBranchOffer::UnlimitedReplayOpen(nextChapter);
    }

    std::string labelKey = "ChapterEndPanel_NextChapterButtonText";
    if (lastOfStory) {
        Debug::Log("THIS IS LAST CHAPTER");
        labelKey = "S1_End_ReturnButtonText";
        if (fixedText) fixedText->text.clear();
    } else if (fixedText) {
        fixedText->text = Text("ChapterEndPanel_FixedText");
    }
    if (auto* label = NextChapter_Button
                          ? NextChapter_Button->gameObject()->GetComponentInChildren<TextLocalization>(true)
                          : nullptr)
        label->TextLocalizationChangeWithKey(labelKey);
    // The text keys carry the number of the next chapter, not the finished one: with
    // choose_chapter_id 4 they are "Title_S1C5" and "Description_S1C5".
    if (nextTitleText) nextTitleText->text = Text("Title_S1C" + std::to_string(nextChapter));
    if (nextDescriptionText)
        nextDescriptionText->text =
            StringExtension::HashLineBreaks(Text("Description_S1C" + std::to_string(nextChapter)));

    // Only a chapter's last branch takes the transition panel down here; after other branches it
    // is left as it is.
    if (host && Common_Valuable::currentBranchData.isChapterLastBranch) {
        if (UGUI_Panel_UI_Control* transition = host->BranchEndTransitionPanel();
            transition && transition->gameObject()->activeSelf())
            transition->gameObject()->SetActive(false);
    }
    PlayChapterNew();
    // What "ChapterNew" brings in: the box, also when the panel comes back from the shop or the draw.
    if (nextChapterBlock) nextChapterBlock->SetActive(true);
    // ReturnTitleButton_OnClick disables this button and does not enable it again, so a reopened
    // panel must.
    if (ReturnTitle_Button) ReturnTitle_Button->interactable = true;
    CustomFlurryAnalyticsManager::logEvent(
        AnalyticsEventName::ChapterClear(Common_Valuable::choose_chapter_id), false);
    clicked = false;
}

void ChapterEndPanel::FinishButton_OnClick() { ReturnTitleButton_OnClick(); }

// Made anew for each use, so an offer starts from the fields as Show last set them. The cancel
// callback holds a Ref and checks it, because the panel may be gone by the time a dialog is
// answered.
NextBranchOffer ChapterEndPanel::Offer() {
    engine::Ref<ChapterEndPanel> self(this);
    return NextBranchOfferOf(*this, kVoiceChosenUpTo, this, [self] {
        if (self) self->ReturnChapterEndBox();
    });
}

void ChapterEndPanel::NextChapterButton_OnClick() {
    // "ChapterNew" brings the box in, so the animator is stopped before the box is hidden; left
    // running, it could show the box again.
    if (anim && anim->enabled()) anim->setEnabled(false);
    if (nextChapterBlock && nextChapterBlock->activeSelf()) nextChapterBlock->SetActive(false);
    ChapterPanels* host = ChapterHost::Panels();
    // Tested before the clicked guard, and it leaves that flag alone. Clearing isLastBranchOfStory
    // uses the case up: a later press would follow the branch route below.
    if (auto* story = GamePlay_StorySceneHandler::Share(); story && story->isLastBranchOfStory) {
        // The story is over: on to the side stories; leaving their chooser returns to the title.
        story->isLastBranchOfStory = false;
        if (auto* sideStories = host ? dynamic_cast<SideStoryPanelOps*>(host->SideStoryPanel()) : nullptr)
            sideStories->closeType = 1;
        gameObject()->SetActive(false);
        if (ChapterHud* hud = ChapterHost::Hud()) hud->SideStoryButton_OnClick();
        return;
    }
    if (clicked) return;
    clicked = true;

    // ForkPath decides whenever it holds a value, even Path::None, which just brings the box back.
    // RecordPath counts only when ForkPath is empty, though as an argument of value_or it is
    // evaluated either way.
    const auto path =
        NextBranchOffer::ForkPath(nextBranchID).value_or(NextBranchOffer::RecordPath(nextBranchID));
    const NextBranchOffer offer = Offer();
    switch (path) {
        case NextBranchOffer::Path::Unlock:
            // The price is looked up before the offer is used, so the unlock dialogs are reached
            // only for a branch with an entry in the table.
            if (!Common_Valuable::branchUnlockKeyAmount.contains(nextBranchID))
                NoNextChapter();
            else
                offer.TakeUnlockPath();
            break;
        case NextBranchOffer::Path::Replay:
            // Without a price there is nothing to offer: said, then the title, as for a missing unlock.
            if (!Common_Valuable::branchReplayKeyAmount.contains(nextBranchID))
                NoNextChapter();
            else
                offer.TakeReplayPath();
            break;
        case NextBranchOffer::Path::None: ReturnChapterEndBox(); break;
    }
}

void ChapterEndPanel::NoNextChapter() {
    engine::Log::warning("chapter end: no price for branch " + std::to_string(nextBranchID) +
                         "; back to the title");
    engine::Ref<ChapterEndPanel> self(this);
    // One continuation serves both routes: it runs from the box's OK, or at once when there is no
    // message box, so the player still reaches the title. It clears clicked first, since the press
    // ends here without passing through ReturnChapterEndBox.
    auto toTitle = [self] {
        if (!self) return;
        self->clicked = false;
        self->ReturnTitleButton_OnClick();
    };
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Text("chapterend_notnextchaptermessage"), toTitle);
    else
        toTitle();
}

void ChapterEndPanel::UnlockBranch(bool loadVoice) { Offer().ShowPriceBox(true, loadVoice); }

void ChapterEndPanel::ReplayBranch(bool loadVoice) { Offer().ShowPriceBox(false, loadVoice); }

// The second argument of PayForBranch tells an unlock (true) from a replay (false, in the method
// below).
void ChapterEndPanel::UnlockNewChapterBranchEnd(bool isLoadVoice) {
    if (ChapterPlay* host = ChapterHost::Play()) host->PayForBranch(nextBranchID, true, isLoadVoice, true);
}

void ChapterEndPanel::ReplayNextBranchFromBranchEnd(bool isLoadVoice) {
    ChapterPlay* host = ChapterHost::Play();
    ChapterHud* hud = ChapterHost::Hud();
    // Both hosts are checked before anything changes: with one missing, the current UI stays set
    // and no payment starts.
    if (!host || !hud) return;
    hud->SetCurrentUI(nullptr);
    host->PayForBranch(nextBranchID, false, isLoadVoice, true);
}

// Continues a replay once its request has succeeded; a failure changes nothing here. The branch is
// selected before the state request, which reads choose_chapter_id at that moment.
void ChapterEndPanel::ReplayChapterWithUseKey_CallBack01(bool success) {
    if (!success) return;
    PlayChapterNew();
    if (auto* switcher = GamePlay_SceneChange_Manager::Share()) switcher->setLoadingScene_ToBlack();
    // After a resumed change the branch is selected already and the panel never showed.
    if (nextBranchID != -1) Common_Valuable::UpdateBranchVariables(nextBranchID);
    if (ChapterRequests* host = ChapterHost::Requests())
        host->Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
}

// The animator is still off after NextChapterButton_OnClick, so the box is switched on directly
// instead of by replaying "ChapterNew".
void ChapterEndPanel::ReturnChapterEndBox() {
    clicked = false;
    if (nextChapterBlock) nextChapterBlock->SetActive(true);
}

void ChapterEndPanel::ReturnTitleButton_OnClick() {
    // Blocks a second press while the title loads; the next Show lifts it.
    if (ReturnTitle_Button) ReturnTitle_Button->interactable = false;
    PlayChapterNew();
    Common_Valuable::currentChapterHighlight = 0;
    if (ChapterPlay* host = ChapterHost::Play()) host->LoadTitleScene(false);
}

void ChapterEndPanel::CloseChapterEndBlock() {
    if (anim) anim->SetTrigger("Next");
}

void ChapterEndPanel::PlayChapterNew() {
    // The final 0 starts the state from its beginning, so a repeated call replays the entrance.
    if (anim) anim->Play("ChapterNew", -1, 0);
}

// Despite its name this clears the flag, which makes the next button answer again.
void ChapterEndPanel::SetClicked() { clicked = false; }
