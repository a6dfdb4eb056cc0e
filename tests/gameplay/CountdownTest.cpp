// The scene's countdown and the story's timer kind 40, on the Main scene of branch 11. Trigger 1105
// (kind 25 "0": the tips bulb comes on) stands for a time-out list: the bulb says whether it ran.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlayTimer_Panel.h"
#include "story/scene/TimerHandler.h"
#include "tests/support/HostFixture.h"

namespace {

constexpr int kSetTimer = static_cast<int>(StoryTriggerType::SetTimer);

class CountdownTest : public MainSceneFixture {
protected:
    void SetUp() override {
        frameTime = 0.01f;
        Enter(11);
        timer = TimerHandler::Share();
        ASSERT_NE(timer, nullptr);
        panel = host->TimerPanel();
        ASSERT_NE(panel, nullptr);
        Reset();
    }

    // The countdown idle and zeroed, the bulb off, nothing saved.
    void Reset() {
        timer->stop_timer();
        timer->reset_timer();
        timer->timer_process = false;
        state().isAdsBulbOn = false;
        state().currentTimerstate.clear();
    }

    bool Kind40(std::string_view content) {
        return GamePlay_StorySceneHandler::Share()->HandlerSwitcher(kSetTimer, content, -1);
    }
    bool Fired() const { return state().isAdsBulbOn; }
    // Steps frames until the countdown has counted `tenths` (a frame at most past the tick).
    void TicksTo(float tenths) {
        for (int frame = 0; frame < 200000 && timer->minsec_flow < tenths; ++frame) stepFrames(1);
    }
    std::string PanelText() const { return panel->Min->text + ":" + panel->Sec->text; }

    TimerHandler* timer = nullptr;
    GamePlayTimer_Panel* panel = nullptr;
};

TEST_F(CountdownTest, CountsTenthsAndFiresItsListAtTheLimit) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a 0-second limit fires in the first frame after the first tick",
         [this] {
             ASSERT_TRUE(Kind40("0%1105"));
             step(0.08);
             EXPECT_FALSE(Fired());
             step(0.04);
             EXPECT_TRUE(Fired());
             EXPECT_FALSE(timer->onCountdown);
             EXPECT_EQ(state().currentTimerstate, "");
         }},
        {"90 s with the panel: 01:29 after the first second, fired after 900 ticks",
         [this] {
             ASSERT_TRUE(Kind40("90%1105%0"));
             EXPECT_TRUE(panel->IsOpen());
             EXPECT_EQ(PanelText(), "00:00");
             EXPECT_EQ(state().currentTimerstate, "90%1105%0");
             TicksTo(10);
             EXPECT_EQ(PanelText(), "01:29");
             TicksTo(899);
             stepFrames(1);
             EXPECT_FALSE(Fired());
             EXPECT_EQ(timer->Get_Totalsec(), 89);
             EXPECT_EQ(timer->min, 1);
             EXPECT_EQ(timer->secForSixty, 29);
             TicksTo(900);
             stepFrames(1);
             EXPECT_TRUE(Fired());
             EXPECT_FALSE(panel->IsOpen());
             EXPECT_EQ(timer->minsec_flow, 0) << "zeroed at the time-out";
             EXPECT_EQ(state().currentTimerstate, "");
         }},
        {"a pause 0.05 s after a tick: the next tick comes 0.1 s after the resume",
         [this] {
             ASSERT_TRUE(Kind40("30%1105"));
             TicksTo(3);
             step(0.05);
             timer->pause_timer();
             EXPECT_TRUE(timer->timerOnPause);
             step(2);
             EXPECT_EQ(timer->minsec_flow, 3);
             timer->resume_timer();
             step(0.09);
             EXPECT_EQ(timer->minsec_flow, 3);
             step(0.02);
             EXPECT_EQ(timer->minsec_flow, 4);
         }},
        {"resume without a pause and pause while idle do nothing",
         [this] {
             timer->pause_timer();
             EXPECT_FALSE(timer->timerOnPause);
             ASSERT_TRUE(Kind40("30%1105"));
             TicksTo(2);
             step(0.05);
             timer->resume_timer();  // would restart the tick's phase if it did anything
             step(0.06);
             EXPECT_EQ(timer->minsec_flow, 3);
         }},
        {"an unarmed countdown never stops by itself",
         [this] {
             timer->Set_Time_Limit(1);
             timer->start_timer();
             step(3);
             EXPECT_TRUE(timer->onCountdown);
             EXPECT_TRUE(timer->Times_Up());
             EXPECT_GE(timer->Percentoftime_float(), 1.0f);
             EXPECT_FALSE(Fired());
         }},
        {"in a side story the limit fires but the saved timer state stays",
         [this] {
             ASSERT_TRUE(Kind40("1%-1"));
             state().currentTimerstate = "kept";
             Common_Valuable::ISsidestory = true;
             ASSERT_TRUE(Kind40("0%-1"));
             EXPECT_EQ(state().currentTimerstate, "kept");
             step(0.2);
             Common_Valuable::ISsidestory = false;
             EXPECT_FALSE(timer->onCountdown);
             EXPECT_EQ(state().currentTimerstate, "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.run();
    }
}

TEST_F(CountdownTest, KindFortyStartsStopsAndIsSavedForTheResume) {
    // -1%-1 stops and runs nothing; -1%list stops and runs the list at once.
    ASSERT_TRUE(Kind40("30%1105"));
    ASSERT_TRUE(Kind40("-1%-1"));
    EXPECT_FALSE(timer->onCountdown);
    EXPECT_FALSE(Fired());
    EXPECT_EQ(state().currentTimerstate, "");
    ASSERT_TRUE(Kind40("30%1105"));
    ASSERT_TRUE(Kind40("-1%1105"));
    EXPECT_FALSE(timer->onCountdown);
    EXPECT_TRUE(Fired());

    // 30%list counts without the panel; 30%list%0 opens it.
    Reset();
    ASSERT_TRUE(Kind40("30%1105"));
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(timer->Time_Limit_Total_Sec, 30);
    EXPECT_TRUE(timer->timerforhandler);
    ASSERT_TRUE(Kind40("30%1105%0"));
    EXPECT_TRUE(panel->IsOpen());

    // Malformed contents end the list and leave the running countdown alone.
    for (const char* bad : {"", "30", "x%1105", "30%1105%0%1", "-2%1105"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Kind40(bad));
        EXPECT_TRUE(timer->onCountdown);
    }

    // A restored game starts the saved countdown again with its full time.
    TicksTo(50);
    Save_Load::Save();  // as a put-away game writes it
    RestoreFromTheFiles();
    TimerHandler* restored = TimerHandler::Share();
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->onCountdown);
    EXPECT_EQ(restored->Time_Limit_Total_Sec, 30);
    EXPECT_LT(restored->minsec_flow, 5);
    EXPECT_TRUE(host->TimerPanel()->IsOpen());
}

// Branch 12's keypad waits under a 90-second countdown: its time-out opens part 23, the door opening
// (part 21) stops it.
TEST_F(CountdownTest, TheKeypadCountdownOfBranchTwelve) {
    auto* story = GamePlay_StorySceneHandler::Share();
    story->DirectTriggerByID("1226");
    EXPECT_TRUE(timer->onCountdown);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(state().currentTimerstate, "90%1227%0");
    TicksTo(900);
    stepFrames(2);
    EXPECT_FALSE(timer->onCountdown);
    EXPECT_EQ(state().current_chatdata, "1;23;1");
    EXPECT_EQ(state().currentTimerstate, "");

    story->DirectTriggerByID("1226");
    ASSERT_TRUE(timer->onCountdown);
    story->DirectTriggerByID("1203");  // the keypad reports the door open
    stepFrames(2);
    EXPECT_EQ(state().current_chatdata, "1;21;1");
    EXPECT_FALSE(timer->onCountdown);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(state().currentTimerstate, "");
}

}  // namespace
