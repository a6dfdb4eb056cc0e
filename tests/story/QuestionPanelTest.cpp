// The question panel on the Main scene of branch 11, clicked through the input road: the demo
// question of part 5 (two answers, a 10-second limit, answer 2 priced at 5 diamonds).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "story/ChapterPlayLinks.h"
#include "story/Chat.h"
#include "story/ChatPosition.h"
#include "story/Chat_Choose_Object.h"
#include "story/Chat_Choose_UI.h"
#include "story/Chat_UI.h"
#include "story/scene/TimerHandler.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

// Enters the scene once and gives the tests short ways to open the question, click an answer and
// read the backlog. Answers are counted from 1, as in the demo data.
class QuestionPanelTest : public MainSceneFixture {
protected:
    // The checks stand here and not in a constructor because ASSERT needs a function that returns
    // void.
    void SetUp() override {
        // Fifty frames a second. The 10-second limit is 100 ticks, so a tick lasts 0.1 seconds or
        // five frames.
        frameTime = 0.02f;
        Enter(11);
        chat = Chat::Share();
        ASSERT_NE(chat, nullptr);
        panel = dynamic_cast<Chat_Choose_UI*>(chat->chat_choose_ui);
        ASSERT_NE(panel, nullptr) << "the scene's question panel is the dialogue's";
        // The paid answers are checked against this player's diamonds, which the cases set
        // themselves.
        player = engine::GameObject::Create("Player")->AddComponent<PlayerData>();
    }

    void Show(int part = 5) {
        // A question of this part that is still open is left alone, so its countdown goes on from
        // where it was and does not start again.
        if (!(panel->showing && panel->Data && panel->Data->part_id == part)) {
            // As after the player's last tap on the part before: no line is being typed.
            if (chat->chat_ui->showing) chat->chat_ui->set_showing();
            chat->set_chat_part(1, part);
            chat->Show_Chat(1, part, 1);
        }
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(panel->showing);
        Common_Valuable::CurrentLogChat().clear();
        chat->Log_Chat(part, 1);  // what Set_Up wrote, alone in the backlog
    }
    // Clicks answer `n` (1 to 5) through the hit test.
    bool Click(int n) { return input.click(Answer(n)->gameObject()->path()); }
    // Turns the answer number into a slot index. `n` must be at least 1, as 0 would wrap to a huge
    // index.
    Chat_Choose_Object* Answer(int n) { return panel->Chooses[static_cast<std::size_t>(n - 1)].get(); }
    std::string Position() const { return state().current_chatdata; }
    // Copies the log into a vector, so it can be compared with a list and does not change with
    // later entries.
    std::vector<ChatLogData> Backlog() const {
        const auto& log = Common_Valuable::CurrentLogChat();
        return {log.begin(), log.end()};
    }
    // Matches any part of the clip's name, so the text given should not occur in other clips that
    // may be playing.
    bool SoundPlaying(const std::string& clip) const {
        return std::any_of(
            host->Sound_AudioSources.begin(), host->Sound_AudioSources.end(), [&](const auto& s) {
                return s && s->isPlaying() && s->clip && s->clip->name.find(clip) != std::string::npos;
            });
    }
    MessageBox* Box() const { return MessageBox::Share(); }
    // Having no timer at all counts as not running.
    static bool TimerRunning() {
        const TimerHandler* timer = TimerHandler::Share();
        return timer && timer->onCountdown;
    }
    // The first `n` backlog entries.
    std::vector<ChatLogData> First(std::size_t n) const {
        auto log = Backlog();
        // The minimum keeps resize from adding blank entries to a short backlog, which then fails
        // the comparison by its length.
        log.resize(std::min(n, log.size()));
        return log;
    }

    Chat* chat = nullptr;
    Chat_Choose_UI* panel = nullptr;
    PlayerData* player = nullptr;
    support::InputDriver input{*this};
};

// The cases run in order in one scene and are not independent: what one leaves in the choices, the
// question and the countdown is there for the next.
TEST_F(QuestionPanelTest, TheDemoQuestionOnTheVirtualClock) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"two answers shown, three slots hidden; the first second ignores clicks; answer 1 is taken",
         [this] {
             Show();
             EXPECT_EQ(panel->Question_Text->text, "Someone is outside. What do you do?");
             for (int n = 1; n <= 5; ++n) EXPECT_EQ(Answer(n)->gameObject()->activeSelf(), n <= 2) << n;
             EXPECT_EQ(Answer(1)->Choose_Button_Text->text, "Hold the door shut");
             EXPECT_EQ(Answer(2)->Diamond_Amount_Text->text, "x 5");
             EXPECT_EQ(Answer(2)->Button_Background->sprite, panel->Diamond_Ans_Sprite);
             EXPECT_TRUE(panel->Timer->activeSelf());
             Click(1);
             EXPECT_TRUE(panel->showing) << "a click inside the first second does nothing";
             // Moves past the first second, after which the same click is accepted.
             step(1.0);
             ASSERT_TRUE(Click(1));
             EXPECT_FALSE(panel->IsOpen());
             // Part 5, answer 1.
             EXPECT_EQ(state().choice_selection, "5%1");
             // The question is logged as {5, 1} and this answer as {5, 2}. Two entries are
             // compared, as part 6 opens next and may log lines of its own.
             EXPECT_EQ(First(2), (std::vector<ChatLogData>{{5, 1}, {5, 2}}));
             EXPECT_EQ(Position(), "1;6;1");
             EXPECT_FALSE(TimerRunning());
         }},
        {"the time-out after exactly 100 ticks runs 1116, opens part 8 and records no choice",
         [this] {
             // The case before left "5%1" here, which would spoil the check that a time-out
             // records no choice.
             state().choice_selection.clear();
             host->choicesSelection = {};
             Show();
             TimerHandler* timer = TimerHandler::Share();
             // The frame limit stands for 40 seconds, so a timer that has stopped fails the test
             // instead of hanging it.
             for (int frame = 0; frame < 2000 && timer->minsec_flow < 99; ++frame) stepFrames(1);
             // A tick spans five frames, so one more frame still falls within tick 99 and lets the
             // bar catch up.
             stepFrames(1);
             EXPECT_TRUE(panel->showing) << "99 ticks";
             // One tick is 0.01 of the bar. The tolerance is just above that, so the bar may be
             // one tick off.
             EXPECT_NEAR(panel->TimerBar->fillAmount(), 0.99f, 0.011f);
             while (panel->showing && timer->minsec_flow < 100) stepFrames(1);
             // One frame more lets the time-out be handled after the hundredth tick has been
             // counted.
             stepFrames(1);
             EXPECT_FALSE(panel->showing);
             EXPECT_TRUE(SoundPlaying("3")) << "trigger 1116 plays sound 3";
             // Entry 9 of the part stands for the time-out, where a taken answer would have its
             // own number.
             EXPECT_EQ(First(2), (std::vector<ChatLogData>{{5, 1}, {5, 9}}));
             EXPECT_EQ(Position(), "1;8;1");
             EXPECT_EQ(state().choice_selection, "");
             EXPECT_FALSE(TimerRunning());
         }},
        {"answer 2 with 4 diamonds opens the three-button box; with 5 the paid box reads 5",
         [this] {
             Show();
             step(1.0);
             // One below the price of 5. The second half of the case uses exactly 5, the lowest
             // amount that is enough.
             player->Diamond_Total = 4;
             ASSERT_TRUE(Click(2));
             ASSERT_TRUE(Box()->IsOpen());
             EXPECT_EQ(Box()->currentMessageType, MessageBoxType::ThreeButton);
             EXPECT_EQ(Box()->MessageBox_Message->text, "Not enough diamonds.");
             EXPECT_EQ(Box()->Right_Label->text, "Shop");
             Box()->LeftButton_OnClick();
             EXPECT_TRUE(panel->showing) << "the question stays open underneath";
             player->Diamond_Total = 5;
             ASSERT_TRUE(Click(2));
             ASSERT_TRUE(Box()->IsOpen());
             EXPECT_EQ(Box()->currentMessageType, MessageBoxType::OKCancel);
             EXPECT_EQ(Box()->MessageBox_Message->text, "Pay 5 diamonds for this answer?");
             // Cancelling leaves this question open, and the next case starts from there.
             Box()->LeftButton_OnClick();
             EXPECT_TRUE(panel->showing) << "cancel leaves the question shown";
         }},
        {"a time-out while the paid box is up closes it unanswered",
         [this] {
             // The question is still open from the case before, so this does not restart the
             // countdown.
             Show();
             step(1.0);
             player->Diamond_Total = 5;
             ASSERT_TRUE(Click(2));
             ASSERT_TRUE(Box()->IsOpen());
             // With the second above this makes 10.5 seconds, past the limit of 10 even when
             // counted from this case alone.
             step(9.5);
             EXPECT_FALSE(Box()->IsOpen());
             EXPECT_FALSE(panel->showing);
             EXPECT_EQ(Position(), "1;8;1");
             EXPECT_EQ(First(2), (std::vector<ChatLogData>{{5, 1}, {5, 9}}));
             EXPECT_TRUE(Common_Valuable::DiamondUsage.empty()) << "nothing is paid";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A box may be left open by the case before. A failed ASSERT inside a case leaves just
        // that case's lambda, so the remaining cases still run.
        if (Box() && Box()->IsOpen()) Box()->Dismiss();
        c.run();
    }
}

// A view switch first and a part after it: the answer ends the countdown, so the time-out cannot
// run over the path already taken.
TEST_F(QuestionPanelTest, AnAnswerThatFirstSwitchesViewsEndsTheCountdown) {
    ChatQuestionData question;
    question.chapter_id = 1;
    question.part_id = 5;
    question.chat_type = 2;
    question.Question = "Which way?";
    question.choose_text[0] = "Into 2B";
    // View 2 first, then part 6.
    question.after_choose_chat[0] = "2;6";
    question.timer_times = 3;
    question.times_up_after_part = 8;
    // Set up directly on the panel without Show(), so the backlog is not cleared. That is why the
    // end of the test counts entries instead of comparing the first ones.
    panel->Set_Up(question);
    step(1.0);
    ASSERT_TRUE(Click(1));
    // The panel and the shared timer keep separate flags, and both must be off.
    EXPECT_FALSE(panel->GetIsTimeLimit());
    EXPECT_FALSE(TimerHandler::Share()->onCountdown);
    // Runs well past the limit of 3, so a countdown still alive would have opened part 8 by now.
    step(5.0);
    const auto log = Backlog();
    EXPECT_EQ(std::count(log.begin(), log.end(), ChatLogData(5, 9)), 0) << "no time-out";
    EXPECT_NE(Position(), "1;8;1");
}

}  // namespace
