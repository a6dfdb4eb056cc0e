/*
 * Runs a skip from the question to its result. Show stops game time, and the right button either
 * opens the shop or keeps a new token and sends the spend. The reply reaches
 * InvestigationSkipConfirm, which lets ApplySkip rewrite the play state and run the story steps.
 * The token in the play state marks a spend that is not settled: it is set before sending, cleared
 * on success or when the request ends without a completion, and kept after a failure so that
 * ResumePendingSkip can send it again.
 */
#include "gameplay/SkipConfirm_Panel.h"

#include <string>
#include <string_view>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "net/runner/ConnectionManager.h"
#include "story/ChapterSceneGroup.h"
#include "story/ChatPosition.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterPlay.h"
#include "story/host/ChapterRequests.h"
#include "story/scene/TimerHandler.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

void RunKind(StoryTriggerType type, std::string_view content) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->HandlerSwitcher(static_cast<std::int32_t>(type), content, -1);
    else
        engine::Log::warning("skip ticket: no story interpreter; kind " +
                             std::to_string(static_cast<int>(type)) + " '" + std::string(content) +
                             "' not run");
}

// Each id of an ";"-list other than "-1" as story kind `type`.
void RunEach(StoryTriggerType type, std::string_view list) {
    for (std::string_view id : textfields::Split(list, ';'))
        if (!id.empty() && id != "-1") RunKind(type, id);
}

// No account counts as no tickets, which leads the panel to its shop wording and action.
int Tickets() {
    const PlayerData* account = PlayerData::Share();
    return account ? account->Get_SkipTicket_Total() : 0;
}

}  // namespace

void SkipConfirm_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("branchID", branchID);
    r("sos", sos);
    r("newClues", newClues);
    r("nextChatPart", nextChatPart);
    r("bagItems", bagItems);
    r("title_Text", title_Text);
    r("content_Text", content_Text);
    r("amount_Text", amount_Text);
    r("rightButton_Text", rightButton_Text);
    r("rightButton", rightButton);
    r("closeButton", closeButton);
}

void SkipConfirm_Panel::Init() {
    // The listeners hold a Ref and test it, not a bare `this`, so a click that outlives the panel
    // does nothing.
    engine::Ref<SkipConfirm_Panel> self(this);
    if (rightButton)
        rightButton->onClick.AddListener([self] {
            if (self) self->RightButtonOnClick();
        });
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
}

// The first row with the branch decides, even if a later one repeats it. A returned row is a valid
// index into all the lists, which ApplySkip relies on when it indexes them unchecked.
std::optional<std::size_t> SkipConfirm_Panel::RowOf(int branch) const {
    for (std::size_t row = 0; row < branchID.size(); ++row) {
        if (branchID[row] != branch) continue;
        // A row short of a field cannot be applied: no skip is offered for it.
        if (row >= sos.size() || row >= newClues.size() || row >= nextChatPart.size() ||
            row >= bagItems.size())
            return std::nullopt;
        return row;
    }
    return std::nullopt;
}

void SkipConfirm_Panel::Show() {
    const int tickets = Tickets();
    if (amount_Text) amount_Text->text = Text("SkipTicketAmountInMessageBox_Text") + std::to_string(tickets);
    if (content_Text)
        content_Text->text =
            Text(tickets < 1 ? "SkipCouponNotEnough_Text" : "SkipCouponButtonUseConfirm_Text");
    if (rightButton_Text) rightButton_Text->text = Text(tickets < 1 ? "Shop" : "MessageBox_ConfirmUse_Text");
    // Arms the right button for one press; the next press needs another Show.
    clickable = true;
    frozen_ = true;
    engine::Time::setTimeScale(0);
}

void SkipConfirm_Panel::RightButtonOnClick() {
    if (!clickable) return;
    clickable = false;
    Unfreeze();
    ChapterPanels* host = ChapterHost::Panels();
    if (!host) return;
    // The count is read again here, not taken from Show, so the action follows the tickets held at
    // the press.
    if (Tickets() < 1) {
        host->ShopPanelButton_OnClick(this);
        Close();
        return;
    }
    // The token has to be in place before SendSpend, which reads it from the play state.
    // ResumePendingSkip calls SendSpend without this step and so repeats the old token.
    ConnectionManager::KeepNewToken(Common_Valuable::ply_cur_GPState().skipTicketToken);
    SendSpend();
}

void SkipConfirm_Panel::SendSpend() {
    ChapterRequests* host = ChapterHost::Requests();
    if (!host) return;
    // Set before the request goes out, so that a completion arriving during the call still leaves
    // it false.
    spending_ = true;
    engine::Ref<SkipConfirm_Panel> self(this);
    host->Connect_UseSkipTicket(
        [self](bool success) {
            if (!self) return;
            // Cleared on failure as well: Update then does not take the idle runner for a refusal,
            // and the token survives for a later resend.
            self->spending_ = false;
            self->InvestigationSkipConfirm(success);
        },
        Common_Valuable::ply_cur_GPState().skipTicketToken);
}

void SkipConfirm_Panel::ResumePendingSkip() {
    if (Common_Valuable::ply_cur_GPState().skipTicketToken.empty()) return;
    engine::Log::info("skip ticket: the spend was stopped before its reply; sending it again");
    SendSpend();
}

void SkipConfirm_Panel::Update() {
    // Catches a panel closed by some other way than its own buttons, which would otherwise leave
    // game time stopped.
    if (frozen_ && !IsOpen()) Unfreeze();
    if (!spending_) return;
    const ConnectionManager* runner = ConnectionManager::Share();
    if (runner && runner->busy()) return;
    // Refused (no ticket): the runner said so and no completion comes; nothing was spent.
    spending_ = false;
    auto& state = Common_Valuable::ply_cur_GPState();
    if (state.skipTicketToken.empty()) return;
    state.skipTicketToken.clear();
    Save_Load::Save();
}

void SkipConfirm_Panel::OnDisable() { Unfreeze(); }

void SkipConfirm_Panel::Unfreeze() {
    // Several closing paths lead here, so repeated calls must do nothing. The flag also keeps the
    // panel from setting the time scale when it was not the one that stopped it.
    if (!frozen_) return;
    frozen_ = false;
    engine::Time::setTimeScale(1);
}

void SkipConfirm_Panel::FinishButton_OnClick() {
    // The reply also ends here, perhaps after the panel was closed. The IsOpen test then leaves
    // the current panel of the HUD alone.
    if (ChapterHud* host = ChapterHost::Hud(); host && IsOpen()) host->SetCurrentUI(nullptr);
    Close();
    Unfreeze();
}

void SkipConfirm_Panel::InvestigationSkipConfirm(bool success) {
    // Given up after retries: the ticket may be spent, so the kept token stays for the restore.
    if (!success) return;
    // The spend's whole result (items, clues, chat position, investigation state) is one save: a game
    // stopped in between would keep the finished room at the old position, ticket spent.
    const Save_Load::Hold oneSave;
    auto& state = Common_Valuable::ply_cur_GPState();
    // Cleared under the hold, so the token disappears in the same save that brings the skip's
    // result. Saved earlier, a stop in between would leave neither a skip nor a token to resend.
    state.skipTicketToken.clear();
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::UseSkipTicket, false);
    const int branch = Common_Valuable::choose_branch_id;
    const auto row = RowOf(branch);
    if (!row) {
        engine::Log::error("skip ticket: branch " + std::to_string(branch) +
                           " has no skip row; nothing skipped");
        Save_Load::Save();
        FinishButton_OnClick();
        return;
    }
    engine::Log::info("INDEX IS : " + std::to_string(*row));
    engine::Log::info(std::to_string(branch));
    ApplySkip(*row);
    FinishButton_OnClick();
}

void SkipConfirm_Panel::ApplySkip(std::size_t row) {
    auto& state = Common_Valuable::ply_cur_GPState();
    ChapterPlay* host = ChapterHost::Play();
    // The new scene states go in before LoadPlayerScene_State is called, so that the chapter does
    // not load with the old ones.
    if (sos[row] != "-1") state.current_chapterstate = sos[row];
    if (ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr)
        chapter->LoadPlayerScene_State();
    RunEach(StoryTriggerType::AddNewInvestigationClue, newClues[row]);
    RunEach(StoryTriggerType::AddBagItem, bagItems[row]);
    if (TimerHandler* timer = TimerHandler::Share()) {
        timer->stop_timer();
        timer->reset_timer();
        timer->Time_Limit_Total_Sec = 0;
    }
    state.currentTimerstate.clear();  // or a restore would arm the countdown again
    // Skipped: no second ticket goes to this investigation.
    RunKind(StoryTriggerType::ShowInvestigationNoticeBox, "-2");

    // "3;120" means view 3, part 120: location_scene_no becomes 2 and the chat position becomes
    // part 120 with a last field of 1. Any other shape keeps the chat position, but what was
    // applied above is still saved.
    const auto fields = textfields::Split(nextChatPart[row], ';');
    const auto view = fields.size() == 2 ? textfields::ReadDecimal(fields[0]) : std::nullopt;
    const auto part = fields.size() == 2 ? textfields::ReadDecimal(fields[1]) : std::nullopt;
    if (!view || !part) {
        engine::Log::error("skip ticket: next chat part '" + nextChatPart[row] +
                           "' is not view;part; the story stays");
        Save_Load::Save();
        return;
    }
    // Compared before location_scene_no is overwritten below; afterwards the two would be equal in
    // every case.
    const bool sameView = state.location_scene_no == *view - 1;
    // Saved where the story goes on, so a game stopped before the part opens resumes there.
    state.location_scene_no = *view - 1;
    state.current_chatdata = ChatPosition{Common_Valuable::choose_chapter_id, *part, 1}.ToString();
    state.chatActionsRun.clear();  // the part is not shown yet: a restore must run its first line whole
    Save_Load::Save();
    // In the same view only the part number is needed; a change of view passes the whole
    // "view;part" text.
    if (sameView)
        RunKind(StoryTriggerType::ShowChat, std::to_string(*part));
    else
        RunKind(StoryTriggerType::SwitchToOtherSceneWithChat, nextChatPart[row]);
}
