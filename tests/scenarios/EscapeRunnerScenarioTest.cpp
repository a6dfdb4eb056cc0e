// The escape runner through its template, placed in the demo chapter's panels, on the virtual clock;
// its buttons pressed as a player taps them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "autoplay/MediaWatch.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/media/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MessageBox.h"
#include "panels/puzzles/HorizontalRunGame.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using Outcome = HorizontalRunGame::Outcome;

// One chase lives at a time: place() makes a copy of the template and points `runner` at its
// runner, and the helpers below step it, tap it and read what it sounded.
class EscapeRunnerScenarioTest : public MainSceneFixture {
protected:
    void SetUp() override {
        // Enter(11) and readChat() come first because the copies are placed in panels that this
        // chapter has to have opened.
        Enter(11);
        readChat();
        // A failed ASSERT inside a helper returns from that helper alone, so SetUp has to ask for
        // itself before going on.
        if (HasFatalFailure()) return;
        // Fixed at a sixtieth of a second from here on, since the rows count in frames: 0.04 of
        // animation speed a frame makes 0.6 in fifteen frames, and 0.05 seconds are three frames.
        frameTime = 1.0f / 60.0f;
    }

    // A copy of the template in the chapter's panels, past its first frame.
    HorizontalRunGame* place(bool firstRun, std::string success = "9301", std::string failure = "9302") {
        // EXPECT and an early return stand here because ASSERT needs a function that returns void.
        // The caller asserts on the pointer instead.
        auto* game = PlaceBesideThePuzzles<HorizontalRunGame>("templates/puzzles/HorizontalRunGame");
        EXPECT_TRUE(game);
        if (!game) return nullptr;
        // These go in before frame() runs the copy's first frame, so that the game starts with the
        // test's values and not the template's.
        game->firstRun = firstRun;
        game->triggerSuccess = std::move(success);
        game->triggerFailure = std::move(failure);
        frame();
        // A plain pointer that owns nothing. It holds until the game object is destroyed, and the
        // next place() replaces it.
        runner = game->runner.get();
        return game;
    }

public:
    // The rows of a table reach these through the fixture.
    void frame() {
        // The look comes after the step so that sounds started in this frame are in `heard` when
        // the caller reads it. heardSteps() depends on that.
        stepFrames(1);
        media.Look(host);
        media.Flush();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Goes through the simulated finger, unlike the direct Press() calls in the rows. A null
    // button gives false, so asserting on the result also catches an unset field.
    bool tap(const engine::Ref<engine::Button>& button) {
        return button && input.finger().Click(*button->gameObject());
    }
    // Runs frames until the chase has an outcome or `seconds` passed; the seconds it took.
    float runToOutcome(HorizontalRunGame& game, float seconds,
                       const std::function<void(int)>& eachFrame = {}) {
        // Measured on the engine's clock, not in frames. The outcome is tested before each frame,
        // so a chase already over returns 0, and a chase that reaches the limit returns too:
        // callers check outcome() themselves. `eachFrame` gets its index before that frame runs,
        // so a tap made in it counts for the same frame.
        const float start = engine::Time::time();
        for (int f = 0; game.outcome() == Outcome::None && engine::Time::time() - start < seconds; ++f) {
            if (eachFrame) eachFrame(f);
            frame();
        }
        return engine::Time::time() - start;
    }
    int heardSteps() const {
        int n = 0;
        const std::string text = heard.str();
        // Adds up the starts of the three step sounds since `heard` was last emptied. The search
        // resumes one character after each hit, so repeated starts of one sound are counted
        // separately.
        for (const char* step : {"[sound] 201 starts", "[sound] 202 starts", "[sound] 203 starts"})
            for (auto at = text.find(step); at != std::string::npos; at = text.find(step, at + 1)) ++n;
        return n;
    }

    support::InputDriver input{*this};
    HorizontalRunner* runner = nullptr;
    std::ostringstream heard;
    // Writes into `heard`, which therefore has to be declared before it.
    MediaWatch media{heard};
};

// The strip takes all four taps: the first two move the text on, the third hides it with the
// runner still waiting, and the fourth starts the runner, the pursuer and the background tiles
// together.
TEST_F(EscapeRunnerScenarioTest, TheIntroductionTakesThreeTapsThenTheFourthStartsTheChase) {
    HorizontalRunGame* game = place(true);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->hudText->text, Common_Valuable::GetTextByKey("RunGame_Intro_1"));
    ASSERT_TRUE(tap(game->blocker));
    EXPECT_EQ(game->hudText->text, Common_Valuable::GetTextByKey("RunGame_Intro_2"));
    EXPECT_TRUE(game->arrow1->activeSelf());
    ASSERT_TRUE(tap(game->blocker));
    EXPECT_EQ(game->hudText->text, Common_Valuable::GetTextByKey("RunGame_Intro_3"));
    ASSERT_TRUE(tap(game->blocker));
    EXPECT_FALSE(game->hudObject->activeSelf());
    EXPECT_FALSE(runner->alive);
    ASSERT_TRUE(tap(game->blocker));
    EXPECT_TRUE(game->started());
    EXPECT_TRUE(runner->alive);
    EXPECT_FALSE(game->arrow1->activeSelf());
    EXPECT_FALSE(game->blocker->gameObject()->activeSelf());
    EXPECT_TRUE(game->killer->enabled());
    EXPECT_TRUE(host->skipTicketButton->gameObject()->activeSelf());
    for (const auto& tile : game->bgSlidingElements) EXPECT_TRUE(tile->Sliding());
}

// The runner's own rules, one row each, on a chase started without the introduction.
TEST_F(EscapeRunnerScenarioTest, TapsStaminaAndTheEscapeClockFollowTheRunnersRules) {
    struct Case {
        const char* what;
        // The fixture comes in as a parameter because the rows capture nothing of the test. They
        // see it as the base class, through which C++ allows public members only, so frame(),
        // tap() and the like are public.
        std::function<void(EscapeRunnerScenarioTest&, HorizontalRunGame&, HorizontalRunner&)> play;
    };
    const Case cases[] = {
        {"the first tap goes to the cap, later ones add 0.4",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             game.speedUpButton->Press();
             EXPECT_FLOAT_EQ(r.animSpeed, 2);
             // Fifteen frames take 0.6 off the cap of 2 and leave 1.4. The next tap makes 1.8, and
             // the one after would make 2.2 and is held at 2.
             t.frames(15);  // 0.04 a frame
             game.speedUpButton->Press();
             EXPECT_NEAR(r.animSpeed, 1.8f, 1e-4f);
             game.speedUpButton->Press();
             EXPECT_FLOAT_EQ(r.animSpeed, 2);
         }},
        {"after standing a tap gives -0.6, the next 0.4, and never more than 0.8",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             // Two frames without a tap bring the burst to its standing value of -2, from which
             // the first tap reaches only -0.6: still backwards, though the run has begun.
             t.frames(2);
             EXPECT_FLOAT_EQ(r.burstSpeed, -2);
             game.speedUpButton->Press();
             EXPECT_NEAR(r.speedX, -0.6f, 1e-5f);
             t.frame();
             EXPECT_TRUE(r.isRun) << "the running animation starts while it drifts back";
             game.speedUpButton->Press();
             EXPECT_NEAR(r.speedX, 0.4f, 1e-5f);
             // Set by hand far above what the taps so far gave, so that the cap of 0.8 alone
             // decides the result.
             r.burstSpeed = 2;
             game.speedUpButton->Press();
             EXPECT_FLOAT_EQ(r.speedX, 0.8f);
         }},
        {"stamina at 0.01 after a tap exhausts; a tired tap only sounds and clears the rest",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             // With the cost at zero the tap leaves stamina at exactly 0.01, which tests the limit
             // itself and not a value below it.
             r.stamina = 0.01f;
             r.staminaCost = 0;
             game.speedUpButton->Press();
             EXPECT_TRUE(r.exhaused);
             EXPECT_FALSE(r.isRun);
             EXPECT_FLOAT_EQ(r.speedX, -2);
             EXPECT_EQ(game.hudText->text, Common_Valuable::GetTextByKey("RunGame_Exhausted"));
             t.frame();
             EXPECT_TRUE(game.onRest);
             // Taken before the tired tap. One frame later the speed is lower by one deceleration
             // and nothing more, which shows that the tap added no speed, while the step count
             // shows that it was heard.
             const float anim = r.animSpeed;
             const int steps = t.heardSteps();
             game.speedUpButton->Press();
             t.frame();
             EXPECT_EQ(t.heardSteps(), steps + 1);
             EXPECT_FLOAT_EQ(r.animSpeed, anim - HorizontalRunner::kAnimDeceleration);
             EXPECT_TRUE(r.exhaused);
             EXPECT_TRUE(game.onRest) << "the breath starts again on the next frame";
         }},
        {"stamina at 0.2 after recovering is still exhausted, just above it is not",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             r.stamina = 0.01f;
             r.staminaCost = 0;
             game.speedUpButton->Press();
             // Looks for the float that lands on exactly 0.2f after one recovery. The subtraction
             // can round to a neighbour, so the first loop climbs one float at a time until the
             // sum is no longer below the limit, and the second comes down until it is no longer
             // above.
             float before = 0.2f - HorizontalRunner::kRecovery;
             while (before + HorizontalRunner::kRecovery < 0.2f) before = std::nextafter(before, 1.0f);
             while (before + HorizontalRunner::kRecovery > 0.2f) before = std::nextafter(before, 0.0f);
             r.stamina = before;
             // This frame reaches the limit exactly and must change nothing. The next one goes
             // past it, which ends the exhaustion and hides its text.
             t.frame();
             EXPECT_EQ(r.stamina, 0.2f);
             EXPECT_TRUE(r.exhaused);
             t.frame();
             EXPECT_FALSE(r.exhaused);
             EXPECT_FALSE(game.hudObject->activeSelf());
         }},
        {"the clock runs out while standing: the escape comes with the first running frame",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             // Three frames' worth of time, so ten frames take the clock below zero while the
             // runner stands. No escape may come from that alone.
             r.duration = 0.05f;
             t.frames(10);
             EXPECT_LT(r.duration, 0);
             EXPECT_EQ(game.outcome(), Outcome::None);
             game.speedUpButton->Press();
             t.frame();
             EXPECT_EQ(game.outcome(), Outcome::Escaped);
             EXPECT_EQ(game.hudText->text, Common_Valuable::GetTextByKey("RunGame_Escaped"));
         }},
        {"left alone it slides back and is caught within five seconds",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner&) {
             const float took = t.runToOutcome(game, 30);
             EXPECT_EQ(game.outcome(), Outcome::Caught);
             EXPECT_GT(took, 4.0f);
             EXPECT_LT(took, 5.0f);
             EXPECT_TRUE(game.getCaught->activeSelf());
             EXPECT_FALSE(game.runner->gameObject()->activeSelf());
             EXPECT_NE(t.heard.str().find("[sound] 205 starts"), std::string::npos);
             EXPECT_EQ(game.hudText->text, Common_Valuable::GetTextByKey("RunGame_Caught"));
         }},
        {"a tap every ten frames keeps it running to the escape",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner& r) {
             const float took = t.runToOutcome(game, 30, [&](int f) {
                 // Taps at frames 0, 10, 20 and so on, six a second. The tolerance of 0.1 seconds
                 // on the escape below is six frames.
                 if (f % 10 == 0) game.speedUpButton->Press();
             });
             EXPECT_EQ(game.outcome(), Outcome::Escaped);
             EXPECT_NEAR(took, 20, 0.1f);
             EXPECT_GT(r.stamina, HorizontalRunner::kLow);
         }},
        {"a tap every twenty frames runs half the time and drifts back to the catch",
         [](auto& t, HorizontalRunGame& game, HorizontalRunner&) {
             t.runToOutcome(game, 30, [&](int f) {
                 // Half as many taps as in the row before, three a second, and the runner loses
                 // ground between them.
                 if (f % 20 == 0) game.speedUpButton->Press();
             });
             EXPECT_EQ(game.outcome(), Outcome::Caught);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, because heardSteps() counts over the whole text.
        heard.str({});
        HorizontalRunGame* game = place(false);
        ASSERT_TRUE(game);
        ASSERT_TRUE(tap(game->blocker));
        ASSERT_TRUE(runner->alive);
        c.play(*this, *game, *runner);
        // Destroyed and stepped once so that this copy is gone before the next row places its own.
        // `runner` must not be used in between.
        engine::Destroy(game->gameObject());
        frame();
    }
}

// The outcome is told by one tap on the strip, once; the skip question pauses the chase, Cancel
// plays on, OK ends it as escaped and nothing after that tells a second outcome.
TEST_F(EscapeRunnerScenarioTest, TheOutcomeIsToldOnceAndTheSkipEndsTheChaseAsEscaped) {
    HorizontalRunGame* game = place(false);
    ASSERT_TRUE(game);
    ASSERT_TRUE(tap(game->blocker));
    MessageBox* box = MessageBox::Share();
    ASSERT_TRUE(tap(game->SkipButton));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(box->IsOpen());
    EXPECT_EQ(box->MessageBox_Message->text, Common_Valuable::GetTextByKey("SkipRunGame_Text"));
    const float at = runner->transform()->position().x;
    // Frames still pass while the time scale is 0, so the exact comparison of positions shows that
    // the chase moves by scaled time only.
    frames(30);
    EXPECT_EQ(runner->transform()->position().x, at) << "the chase waits for the answer";
    ASSERT_TRUE(tap(box->Left_Button));  // Cancel
    EXPECT_EQ(engine::Time::timeScale(), 1);
    frames(30);
    EXPECT_LT(runner->transform()->position().x, at);
    EXPECT_EQ(game->outcome(), Outcome::None);

    // Emptied here so that the checks below see only what the skip itself told.
    engine::Log::clear();
    ASSERT_TRUE(tap(game->SkipButton));
    ASSERT_TRUE(tap(box->Right_Button));  // OK
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(game->outcome(), Outcome::Skipped);
    EXPECT_FALSE(runner->alive);
    for (const auto& tile : game->bgSlidingElements) EXPECT_FALSE(tile->Sliding());
    // Time runs on past the skip, giving a late catch its chance to log 9302 before the log is
    // read.
    step(10);
    EXPECT_TRUE(logged("TRIGGER ID IS : 9301"));
    EXPECT_FALSE(logged("TRIGGER ID IS : 9302")) << "no catch after the skip";
    // The result is left unread, as the button may no longer take a tap. What counts is that no
    // question opens.
    tap(game->SkipButton);
    EXPECT_FALSE(box->IsOpen()) << "no second skip";
    engine::Destroy(game->gameObject());
    frame();

    // Caught: the strip's tap tells it once; the skip does nothing once the outcome shows.
    game = place(false);
    ASSERT_TRUE(tap(game->blocker));
    runToOutcome(*game, 30);
    ASSERT_EQ(game->outcome(), Outcome::Caught);
    engine::Log::clear();
    tap(game->SkipButton);
    EXPECT_FALSE(box->IsOpen());
    ASSERT_TRUE(tap(game->blocker));
    // The strip has to take this second tap as well, and the count of one below shows that it
    // tells nothing new.
    ASSERT_TRUE(tap(game->blocker));
    EXPECT_EQ(engine::Log::count("TRIGGER ID IS : 9302"), 1);
    EXPECT_TRUE(game->reported());
    engine::Destroy(game->gameObject());
    frame();

    // An empty success list: neither the escape's tap nor the skip fires anything.
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "escaped");
        game = place(false, "", "9302");
        ASSERT_TRUE(tap(game->blocker));
        engine::Log::clear();
        if (skip) {
            ASSERT_TRUE(tap(game->SkipButton));
            ASSERT_TRUE(tap(box->Right_Button));
        } else {
            // With the clock already at zero, one tap gets the runner running and the next running
            // frame is the escape.
            runner->duration = 0;
            game->speedUpButton->Press();
            frames(2);
            ASSERT_EQ(game->outcome(), Outcome::Escaped);
            ASSERT_TRUE(tap(game->blocker));
        }
        // A few frames give a trigger the time to appear before the log is found without one.
        frames(5);
        EXPECT_FALSE(logged("TRIGGER ID IS"));
        engine::Destroy(game->gameObject());
        frame();
    }
}

}  // namespace
