// A rewarded video offered while a countdown runs, on the demo's Main scene with the video stand-in
// playing on the game clock: the countdown stands still while the video is on screen and goes on
// after it, so its time-out comes only once the time left before the video has run out.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/RewardedVideoAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "gameplay/Customer_Ads_Manager.h"
#include "story/Chat.h"
#include "story/Chat_Choose_UI.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/TimerHandler.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using Mode = engine::LocalRewardedVideoAds::Mode;

class VideoCountdownScenario : public MainSceneFixture {
public:
    // Branch 11's question of part 5 (10 seconds) on screen, as the part before's last tap opens it.
    void AskTheTimedQuestion() {
        Enter(11);
        Chat* chat = Chat::Share();
        if (chat->chat_ui->showing) chat->chat_ui->set_showing();
        chat->set_chat_part(1, 5);
        chat->Show_Chat(1, 5, 1);
        ASSERT_TRUE(Question() && Question()->showing);
    }
    static Chat_Choose_UI* Question() { return dynamic_cast<Chat_Choose_UI*>(Chat::Share()->chat_choose_ui); }
    // Branch 12 read to the end of part 20, which starts the keypad's 90 seconds.
    void StartTheKeypadCountdown() {
        Enter(12);
        readChat();
    }
    // The detective's story reward (kind 24) offered and taken: OK on its box starts the video.
    void TakeTheStoryReward() {
        GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1270");
        MessageBox* box = MessageBox::Share();
        ASSERT_TRUE(box && box->IsOpen());
        ASSERT_TRUE(input.click(box->Right_Button->gameObject()->path()));
    }
    static TimerHandler& Timer() { return *TimerHandler::Share(); }
    // Seconds of the countdown left, as its panel shows them.
    static int SecondsLeft() { return Timer().Time_Limit_Total_Sec - Timer().sec_flow; }

    support::InputDriver input{*this};
};

TEST_F(VideoCountdownScenario, TheCountdownStandsStillWhileAVideoPlaysAndRunsOnAfterIt) {
    struct Case {
        const char* name;
        void (VideoCountdownScenario::*start)();
        Mode mode;
        int paid;  // into the story wallet once the video closes
    };
    const Case cases[] = {
        {"the timed question, the video watched", &VideoCountdownScenario::AskTheTimedQuestion, Mode::Watch,
         300},
        {"the keypad's countdown, the video closed unwatched",
         &VideoCountdownScenario::StartTheKeypadCountdown, Mode::Skip, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        engine::LocalRewardedVideoAds::mode = c.mode;
        (this->*c.start)();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Timer().onCountdown);
        step(2.05);
        const float ticks = Timer().minsec_flow;
        const int left = SecondsLeft();
        const int wallet = Common_Valuable::CurrentWalletCash();
        TakeTheStoryReward();
        if (HasFatalFailure()) return;
        stepFrames(2);  // the stand-in's opened event
        ASSERT_TRUE(Customer_Ads_Manager::Share()->VideoOnScreen());
        EXPECT_TRUE(Timer().timerOnPause);
        step(engine::LocalRewardedVideoAds::length - 0.5);
        EXPECT_EQ(Timer().minsec_flow, ticks) << "no tick while the video plays";
        EXPECT_EQ(SecondsLeft(), left);
        ASSERT_TRUE(runUntil([] { return !Customer_Ads_Manager::Share()->VideoOnScreen(); }, 1));
        EXPECT_FALSE(Timer().timerOnPause);
        EXPECT_EQ(Common_Valuable::CurrentWalletCash(), wallet + c.paid);
        if (MessageBox* box = MessageBox::Share(); box && box->IsOpen())
            box->EndShow();  // an unwatched one's E04
        step(1.02);
        EXPECT_NEAR(Timer().minsec_flow, ticks + 10, 1) << "a second of ticks after the video";
        EXPECT_TRUE(Timer().onCountdown);
    }
}

// The question's time-out comes ten seconds of countdown after it opened, however long the video
// in between took on the game clock.
TEST_F(VideoCountdownScenario, AQuestionTimesOutOnlyAfterItsOwnTimeWithAVideoBetween) {
    AskTheTimedQuestion();
    const Chat_Choose_UI* question = Question();
    step(3);
    TakeTheStoryReward();
    ASSERT_TRUE(runUntil([] { return Customer_Ads_Manager::Share()->VideoOnScreen(); }, 1));
    ASSERT_TRUE(runUntil([] { return !Customer_Ads_Manager::Share()->VideoOnScreen(); }, 10));
    step(6.5);
    EXPECT_TRUE(question->showing) << "9.5 s of countdown";
    step(1);
    EXPECT_FALSE(question->showing);
    EXPECT_EQ(state().current_chatdata, "1;8;1") << "the time-out's part";
}

// A show that fails before the video opens never paused the countdown, so the failure leaves it as
// it stands; a show that throws says E02, and its OK runs the failure and then resumes it.
TEST_F(VideoCountdownScenario, AFailedShowLeavesTheCountdownAndTheE02BoxsOkResumesIt) {
    auto ads = std::make_shared<engine::ScriptedRewardedVideoAds>();
    engine::Services::setAds(ads);
    StartTheKeypadCountdown();
    ASSERT_TRUE(Timer().onCountdown);
    Timer().pause_timer();  // paused by something else, say a panel
    MessageBox* box = MessageBox::Share();
    int failed = 0;
    auto show = [&] {
        Customer_Ads_Manager::Share()->Play_IronSource_RewardedVideo(
            0, [] {}, "", [&] { ++failed; });
        stepFrames(2);
    };

    ads->script = std::vector<engine::AdEvent>{engine::AdEvent::showFailed({509, "no fill"})};
    show();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_NE(box->MessageBox_Message->text.find(":E01"), std::string::npos);
    box->EndShow();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(Timer().timerOnPause) << "not resumed by the failure";

    ads->throwOnShow = true;
    show();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_NE(box->MessageBox_Message->text.find(":E02"), std::string::npos);
    EXPECT_TRUE(Timer().timerOnPause);
    box->EndShow();
    EXPECT_EQ(failed, 2);
    EXPECT_FALSE(Timer().timerOnPause) << "the E02 box's OK resumes it";
}

}  // namespace
