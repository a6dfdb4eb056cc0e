/*
 * Carries a click on an answer through to what follows from it. A free answer closes the panel and
 * is processed at once; a priced one first needs enough diamonds, a confirmed message box and a
 * successful reply to the payment request. Processing ends the countdown, records the choice,
 * fires the answer's trigger and moves the dialogue on. Box and payment callbacks run later, so
 * they hold a Ref to the answer and test it before use.
 */
#include "story/Chat_Choose_Object.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "foundation/StringExtension.h"
#include "story/Chat.h"
#include "story/Chat_Choose_UI.h"
#include "story/StoryHost.h"

namespace {

constexpr std::int32_t kSwitchToOtherSceneWithChat = 16;

// The text names what is lost in the log, because callers go on without that step when there is no
// host.
StoryHost* Host(std::string_view what) {
    StoryHost* host = StoryHost::Get();
    if (!host) engine::Log::warning("question panel: no gameplay host; " + std::string(what) + " skipped");
    return host;
}

}  // namespace

void Chat_Choose_Object::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("Choose_Button", Choose_Button);
    r("Choose_Button_Text", Choose_Button_Text);
    r("Button_Background", Button_Background);
    r("Diamond_Sprite", Diamond_Sprite);
    r("Diamond_Amount_Text", Diamond_Amount_Text);
}

void Chat_Choose_Object::Set_Chat_Information(std::int32_t ans_id, std::int32_t chapter_id,
                                              std::int32_t current_part_id, std::string next_part_id,
                                              std::string triggerID) {
    // ans_id counts from 0 and the stored number from 1, so index 2 becomes answer 3.
    Answer_id = ans_id + 1;
    Chapter_id = chapter_id;
    CurrentPart_id = current_part_id;
    NextPart_id = std::move(next_part_id);
    handleTriggerID = std::move(triggerID);
}

void Chat_Choose_Object::Set_Diamondamount(std::int32_t amount) {
    need_diamondamount = amount;
    // Zero and negative amounts both mean free: the mark and the amount are hidden.
    const bool priced = amount > 0;
    if (Diamond_Sprite) Diamond_Sprite->setEnabled(priced);
    if (Diamond_Amount_Text) {
        Diamond_Amount_Text->setEnabled(priced);
        Diamond_Amount_Text->text = priced ? "x " + std::to_string(amount) : std::string();
    }
}

void Chat_Choose_Object::Set_ButtonBackground(const std::shared_ptr<engine::Sprite>& background) {
    if (Button_Background && Button_Background->sprite != background) Button_Background->sprite = background;
}

void Chat_Choose_Object::Choose_Button_Onclick() {
    // The click counts only once the panel's guard time is over and while the question is still
    // open. Taking an answer clears showing, so a second click on this or another answer does
    // nothing.
    if (!panel || !panel->canclick || !panel->showing) return;
    AltDebug::Debug::Log("DIAMOND AMOUNT : " + std::to_string(need_diamondamount));
    if (need_diamondamount <= 0) {
        panel->showing = false;
        panel->Close();
        ProcessChosenAnswer();
        return;
    }
    const PlayerData* player = PlayerData::Share();
    // Missing player data counts as 0 diamonds, which leads a priced answer to the not-enough box.
    const std::int32_t diamonds = player ? player->Get_Diamond_Total() : 0;
    AltDebug::Debug::Log("HAVE DIAMOND : " + std::to_string(diamonds));
    // An exact amount is enough: 30 diamonds pay a price of 30.
    if (diamonds >= need_diamondamount)
        AskToPay();
    else
        ShowNotEnoughDiamonds();
}

void Chat_Choose_Object::AskToPay() {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("question panel: no message box; answer " + std::to_string(Answer_id) +
                             " cannot be paid for");
        // The panel is still open here and nothing was paid, so the player can pick another
        // answer.
        return;
    }
    engine::Ref<Chat_Choose_Object> self(this);
    // The box can outlive its question. If question 4 asked and the panel now shows question 5,
    // the numbers differ and neither button does anything.
    const std::uint64_t question = panel->Shown();
    auto stillAsked = [self, question] { return self && self->panel && self->panel->Shown() == question; };
    box->Show(
        MessageBoxType::OKCancel,
        Common_Valuable::GetTextByKeyWithNumber("ChatChoose_PaidDiamondMessage", need_diamondamount),
        [self, stillAsked] {
            if (!stillAsked()) return;
            // Cleared before paying, since the box is already answered; left set, it would let
            // CloseAnswerBox dismiss a box that belongs to something else.
            self->panel->AnswerBoxClosed();
            self->Pay();
        },
        [self, stillAsked] {
            if (stillAsked()) self->panel->AnswerBoxClosed();
        });
    // Tells the panel that the box on screen is its own, so a time-out can take it down.
    panel->AnswerBoxOpened();
}

void Chat_Choose_Object::ShowNotEnoughDiamonds() {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("question panel: no message box; the missing diamonds are not reported");
        return;
    }
    engine::Ref<Chat_Choose_Object> self(this);
    const std::uint64_t question = panel->Shown();
    // Whatever the player picks, the box is gone and the question stays.
    auto closed = [self, question] {
        if (self && self->panel && self->panel->Shown() == question) self->panel->AnswerBoxClosed();
    };
    box->Show(
        MessageBoxType::ThreeButton, Common_Valuable::GetTextByKey("ChatChoose_NotEnoughDiamondMessage"),
        [closed] {
            closed();
            if (StoryHost* host = Host("the shop")) host->OpenShopPanel();
        },
        [closed] {
            closed();
            if (StoryHost* host = Host("the card draw")) host->OpenRewardPanel();
        },
        closed);
    box->SetUpButtonText(Common_Valuable::GetTextByKey("Shop"),
                         Common_Valuable::GetTextByKey("MessageBox_Cancel_Text"),
                         Common_Valuable::GetTextByKey("Roulette_Name_Text"));
    panel->AnswerBoxOpened();
}

void Chat_Choose_Object::Pay() {
    panel->showing = false;
    panel->Close();
    // The answer is taken: its question's time can no longer run out over it.
    panel->SetFinishTimer();
    // Part and answer number joined by "_": answer 3 of part 12 is sent as "12_3".
    const std::string content = std::to_string(CurrentPart_id) + "_" + std::to_string(Answer_id);
    AltDebug::Debug::Log("ANSWERED DIAMOND ID : " + content);
    StoryHost* host = Host("the paid answer " + content);
    if (!host) return;
    // The reply may come after this answer is destroyed; the callback then finds the Ref empty and
    // does nothing.
    engine::Ref<Chat_Choose_Object> self(this);
    auto paid = [self](bool success) {
        if (self) self->UpdatePlayerPayQuestionDiamondRecord_CallBack(success);
    };
    host->Connection_UpdatePlayerPayQuestionDiamondRecord(Common_Valuable::choose_chapter_id, content, paid);
    CustomFlurryAnalyticsManager::logEvent(
        AnalyticsEventName::DiamondChooseAnswer(Common_Valuable::choose_chapter_id, CurrentPart_id), false);
}

void Chat_Choose_Object::UpdatePlayerPayQuestionDiamondRecord_CallBack(bool success) {
    if (!success) return;
    auto& answers = Common_Valuable::DiamondUsage[CurrentPart_id];
    // With the answer listed, IsDiamondUsed gives false and the answer is shown as free the next
    // time. The search keeps a repeated payment from listing it twice.
    if (std::find(answers.begin(), answers.end(), Answer_id) == answers.end()) answers.push_back(Answer_id);
    ProcessChosenAnswer();
    if (StoryHost* host = Host("the counters' refresh")) host->Connect_Get_PlayerInformation();
}

void Chat_Choose_Object::ProcessChosenAnswer() {
    // Taking the answer ends its question's countdown, whatever the answer goes on with.
    if (panel) panel->SetFinishTimer();
    if (StoryHost* host = Host("the choice record"))
        host->SaveChoicesSelectionRecord(CurrentPart_id, Answer_id);
    Chat* chat = Chat::Share();
    if (!chat) {
        engine::Log::warning("question panel: no dialogue; answer " + std::to_string(Answer_id) +
                             " goes nowhere");
        return;
    }
    // Entry 1 of a question part is the question itself, so answers are logged one higher: answer
    // 1 as entry 2, answer 5 as entry 6.
    chat->Log_Chat(CurrentPart_id, Answer_id + 1);
    if (!handleTriggerID.empty()) chat->story()->DirectTriggerByID(handleTriggerID);
    // An answer without a next part ends here; its trigger, if it has one, has already been fired.
    if (NextPart_id.empty()) return;
    // A ";" means the text is more than a part number. It goes whole to the trigger engine, and
    // the dialogue's own position is not touched here.
    if (NextPart_id.find(';') != std::string::npos) {
        chat->story()->HandlerSwitcher(kSwitchToOtherSceneWithChat, NextPart_id, -1);
        return;
    }
    const std::int32_t next = StringExtension::ToInt32(NextPart_id, -1);
    // Stops before the position changes, so a text that gives no usable number cannot send the
    // dialogue to a negative part.
    if (next < 0) {
        engine::Log::error("question panel: answer " + std::to_string(Answer_id) + " of part " +
                           std::to_string(CurrentPart_id) + " names the next part '" + NextPart_id +
                           "', which is not a part number");
        return;
    }
    // The position has to be set before the click, so that the dialogue goes on from the new part
    // and not from the question.
    chat->set_chat_part(Chapter_id, next);
    chat->Chat_Message_onClick();
}
