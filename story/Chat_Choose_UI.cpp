/*
 * Shows a question with its answers and ends it when its time runs out. Set_Up stores the question
 * and SetQuestion copies into each answer what it needs to handle its own click. A timed question
 * uses the scene's shared countdown, which Update polls; when it runs out, TimesUp acts in place
 * of a click. isTimeLimit_ marks that this panel has the countdown in use, and SetFinishTimer must
 * clear it before another timed question can start its own.
 */
#include "story/Chat_Choose_UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/MessageBox.h"
#include "story/Chat.h"
#include "story/Chat_Choose_Object.h"
#include "story/StoryHost.h"
#include "story/scene/TimerHandler.h"

namespace {

// Kept apart from the other log entries of a question part, which are 1 for the question and 2 to
// 6 for answers 1 to 5.
constexpr std::int32_t kTimesUpEntry = 9;

// No host and no record for the part both count as not chosen before.
bool ChoseBefore(std::int32_t part, std::int32_t answer) {
    const StoryHost* host = StoryHost::Get();
    const std::vector<int>* answers = host ? host->ChosenAnswers(part) : nullptr;
    return answers && std::find(answers->begin(), answers->end(), answer) != answers->end();
}

}  // namespace

void Chat_Choose_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Question_Text", Question_Text);
    r("Chooses", Chooses);
    r("Timer", Timer);
    r("TimerBar", TimerBar);
    r("Normal_Ans_Sprite", Normal_Ans_Sprite);
    r("Diamond_Ans_Sprite", Diamond_Ans_Sprite);
    r("Selected_Ans_Sprite", Selected_Ans_Sprite);
    r("protime", protime);
}

void Chat_Choose_UI::Init() {
    if (Question_Text) Question_Text->text.clear();
    for (const auto& answer : Chooses) {
        if (!answer) continue;
        answer->panel = this;
        // The listener holds a Ref, so a click that arrives after the answer is destroyed is
        // ignored.
        engine::Ref<Chat_Choose_Object> bound(answer.get());
        if (answer->Choose_Button)
            answer->Choose_Button->onClick.AddListener([bound] {
                if (bound) bound->Choose_Button_Onclick();
            });
    }
    // A question stored before the answers were bound is shown now that their buttons work.
    if (Data) SetQuestion();
}

void Chat_Choose_UI::Start() {
    // The parts only switch off once the whole tree is awake; a question shown by a restore before
    // this stays up.
    if (!IsOpen()) Close();
}

void Chat_Choose_UI::OnDestroy() {
    // Unregisters only itself: if the dialogue already uses another panel, that one stays in
    // place.
    if (Chat* chat = Chat::Share(); chat && chat->chat_choose_ui == this) chat->SetQuestionPanel(nullptr);
}

void Chat_Choose_UI::Set_Up(const ChatQuestionData& question) {
    AltDebug::Debug::Log("ChooseUI_SetUp");
    Data = question;
    if (Chat* chat = Chat::Share()) chat->Log_Chat(question.part_id, 1);
    SetQuestion();
}

// True means the price is still due. If DiamondUsage lists answer 3 under part 12, that answer
// gives false, while answer 2 of part 12 or any answer of an unlisted part gives true.
bool Chat_Choose_UI::IsDiamondUsed(std::int32_t thisPart_id, std::int32_t thisAns_id) {
    const auto found = Common_Valuable::DiamondUsage.find(thisPart_id);
    return found == Common_Valuable::DiamondUsage.end() ||
           std::find(found->second.begin(), found->second.end(), thisAns_id) == found->second.end();
}

void Chat_Choose_UI::SetQuestion() {
    if (!Data) return;
    const ChatQuestionData& q = *Data;
    // Counted up before anything is shown, so a box left from the previous question no longer
    // matches and its buttons have no effect.
    ++shown_;
    showing = true;
    Open();
    if (Question_Text) Question_Text->text = q.Question.value_or("");
    StoryHost* host = StoryHost::Get();
    // Has to come before the loop, where ChoseBefore reads the host's record to pick a background.
    if (host) host->LoadChoicesSelectionRecord();

    for (std::size_t i = 0; i < Chooses.size() && i < ChatQuestionData::kAnswers; ++i) {
        Chat_Choose_Object* answer = Chooses[i].get();
        if (!answer) continue;
        // Unused answers are hidden. The used ones are switched on again at the end of the loop,
        // since an earlier question may have hidden them.
        if (!q.choose_text[i] || q.choose_text[i]->empty()) {
            answer->gameObject()->SetActive(false);
            continue;
        }
        const auto number = static_cast<std::int32_t>(i) + 1;
        answer->Chapter_id = q.chapter_id;
        answer->CurrentPart_id = q.part_id;
        answer->NextPart_id = q.after_choose_chat[i].value_or("");
        answer->handleTriggerID = q.after_choose_trigger[i].value_or("");
        answer->Answer_id = number;
        if (answer->Choose_Button_Text) answer->Choose_Button_Text->text = *q.choose_text[i];
        // A priced answer that is already paid falls to the other branch, with price 0, and its
        // click is then free.
        if (q.diamond_amount[i] > 0 && IsDiamondUsed(q.part_id, number)) {
            CustomFlurryAnalyticsManager::logEvent(
                AnalyticsEventName::DiamondChoose(Common_Valuable::choose_chapter_id, q.part_id), false);
            answer->Set_Diamondamount(q.diamond_amount[i]);
            answer->Set_ButtonBackground(Diamond_Ans_Sprite);
        } else {
            answer->Set_Diamondamount(0);
            answer->Set_ButtonBackground(ChoseBefore(q.part_id, number) ? Selected_Ans_Sprite
                                                                        : Normal_Ans_Sprite);
        }
        answer->gameObject()->SetActive(true);
    }

    // A limit of -1 means untimed. While a countdown is already in use it is left running, so
    // showing the question again does not give the player fresh time.
    if (q.timer_times != -1 && !isTimeLimit_) {
        if (TimerHandler* timer = TimerHandler::Share()) {
            isTimeLimit_ = true;
            timer->Set_Time_Limit(q.timer_times);
            timer->start_timer();
            if (TimerBar) TimerBar->setFillAmount(0);
        } else {
            engine::Log::warning("question panel: the scene has no countdown; part " +
                                 std::to_string(q.part_id) + " is not timed");
        }
    }
    if (Timer) Timer->SetActive(isTimeLimit_);

    // The old guard must go first. With protime 1, a question replaced after 0.6 seconds would
    // otherwise accept clicks 0.4 seconds after the new one appeared.
    if (guard_) StopCoroutine(guard_);
    guard_ = StartCoroutine(Protectedclick());
}

engine::Routine Chat_Choose_UI::Protectedclick() {
    canclick = false;
    co_await engine::WaitForSeconds(protime);
    canclick = true;
}

void Chat_Choose_UI::Update() {
    TimerHandler* timer = isTimeLimit_ ? TimerHandler::Share() : nullptr;
    // timer_process is the countdown's sign that there is something to draw; it is cleared below
    // so that the same step is not handled twice.
    if (!timer || !timer->timer_process) return;
    if (timer->Times_Up())
        TimesUp();
    else if (TimerBar)
        TimerBar->setFillAmount(timer->Percentoftime_float());
    timer->timer_process = false;
}

void Chat_Choose_UI::TimesUp() {
    AltDebug::Debug::Log("Times up!!!!!");
    // What an answer asked is moot once the time is up: its box goes unanswered and nothing is paid.
    CloseAnswerBox();
    // Copied because the trigger or the click below can bring up another question and overwrite
    // Data while these fields are still needed.
    const ChatQuestionData q = *Data;
    Chat* chat = Chat::Share();
    if (chat) chat->Log_Chat(q.part_id, kTimesUpEntry);
    showing = false;
    Close();
    // Gives the countdown back before the dialogue moves on, because SetQuestion starts one only
    // while isTimeLimit_ is false.
    SetFinishTimer();
    if (!chat) {
        engine::Log::warning("question panel: no dialogue; the time-out of part " +
                             std::to_string(q.part_id) + " goes nowhere");
        return;
    }
    if (!q.times_up_handle_id.empty()) chat->story()->DirectTriggerByID(q.times_up_handle_id);
    // -1 means no part follows. The trigger and the jump are independent: a question can have
    // both, one or neither.
    if (q.times_up_after_part != -1) {
        chat->set_chat_part(q.chapter_id, q.times_up_after_part);
        chat->Chat_Message_onClick();
    }
}

void Chat_Choose_UI::SetFinishTimer() {
    // The countdown belongs to the scene, so it is stopped only if this panel started it.
    if (isTimeLimit_)
        if (TimerHandler* timer = TimerHandler::Share()) {
            timer->stop_timer();
            timer->reset_timer();
        }
    isTimeLimit_ = false;
    if (Timer) Timer->SetActive(false);
}

void Chat_Choose_UI::Finish_show() {
    showing = false;
    Close();
}

void Chat_Choose_UI::CloseAnswerBox() {
    // The message box is shared, so it is dismissed only when an answer of this panel opened it.
    if (!answerBoxOpen_) return;
    answerBoxOpen_ = false;
    if (MessageBox* box = MessageBox::Share()) box->Dismiss();
}
