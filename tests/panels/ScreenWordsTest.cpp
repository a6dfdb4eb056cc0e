// What a person at the terminal reads where the phone shows only light, colour or pictures: the
// flashlight in the dark, a quick-time target's state, the chase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "gameplay/FlashlightWords.h"
#include "panels/puzzles/ChaseWords.h"
#include "panels/puzzles/HorizontalRunGame.h"
#include "panels/puzzles/QTEPanel.h"
#include "panels/puzzles/QTEWords.h"
#include "panels/puzzles/WallClockOrganPanel.h"
#include "panels/puzzles/WallClockWords.h"
#include "story/scene/Flashlight.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/HostFixture.h"

namespace {

using namespace engine;
using Words = std::vector<std::string>;

class ScreenWordsTest : public BareHostFixture {};

// A 100 × 100 screen over world -5..5: screen (50 + 10x, 50 + 10y) is world (x, y).
TEST_F(ScreenWordsTest, TheFlashlightSaysHowToMoveItWhereItShinesAndWhatItLights) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->setPosition({0, 0, -10});
    // The texture sets the screen's size, so the pointer positions below mean the same on every
    // machine.
    cam->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(100, 100);
    GameObject* lightObject = GameObject::Create("Flashlight");
    lightObject->AddComponent<Light>();
    auto* light = lightObject->AddComponent<Flashlight>();
    GameObject* keypad = GameObject::Create("1_2_05 keypad");
    // World (2, 1) is screen (70, 60) by the mapping above.
    keypad->transform()->setPosition({2, 1, 0});
    auto* target = keypad->AddComponent<GamePlaySceneObjects>();
    target->sceneItemID = "1_2_05";
    // The dark hides what the light searches for.
    keypad->SetActive(false);
    stepFrames(1);
    // The last argument is how long the light must rest on the target, here half a second.
    light->SetNewSearchTarget(3, "-1", "", 0.5f);
    // Set after the command, straight into the field, so that the search is for this keypad.
    light->targetSceneObject = target;
    const std::string how =
        "It is dark. Drag the flashlight to move its light: it shines where your finger is.";
    // No finger has touched the screen yet, so there is no position to tell, just the advice.
    EXPECT_EQ(FlashlightWords(*light), Words{how});

    // Screen (20, 30) is world (-3, -2), far from the keypad.
    Input::QueuePointerDown({20, 30});
    stepFrames(1);
    EXPECT_EQ(FlashlightWords(*light),
              (Words{how, "The light shines at 20, 30 (across, up).", "It lights nothing but the dark."}));
    // Screen (72, 58) is world (2.2, 0.8), about 0.3 from the keypad's centre: near enough to
    // light it without an exact hit.
    Input::QueuePointerMove({72, 58});
    stepFrames(1);
    // The last line tells what is lit. The name comes from "1_2_05 keypad" without its id and with
    // a capital letter.
    EXPECT_EQ(FlashlightWords(*light).back(), "It lights Keypad: keep it there.");
    // Longer than the half second asked for, so the search ends and the request to hold still goes
    // away.
    step(0.6f);
    ASSERT_TRUE(light->searchFinished);
    EXPECT_EQ(FlashlightWords(*light).back(), "It lights Keypad.") << "found: nothing more to hold";
    Input::QueuePointerUp({72, 58});
    stepFrames(1);

    // A new command starts in the dark again; pointing says at what; off, the light says nothing.
    light->SetNewSearchTarget(2, "-1", "", 2);
    // The finger was lifted and the search is new, so the old position and the found keypad are no
    // longer mentioned.
    EXPECT_EQ(FlashlightWords(*light), Words{how});
    light->SetLightPositionToTarget(4, "-1", "-1");
    light->targetSceneObject = target;
    EXPECT_EQ(FlashlightWords(*light), Words{"The light points at Keypad."});
    light->SetFlashLightOff();
    EXPECT_TRUE(FlashlightWords(*light).empty());
}

TEST_F(ScreenWordsTest, AQuickTimeTargetSaysToWaitUntilItTurnsGreenThenToTap) {
    auto* panel = GameObject::Create("QTEPanel")->AddComponent<QTEPanel>();
    // The green time is the last 0.5 seconds of the show. With a showtime of 2.8 it starts at 2.3,
    // which is why the cases below sit on both sides of it, at 2.25 and 2.35.
    panel->onClickTime = 0.5f;
    GameObject* object = GameObject::Create("Target");
    auto* target = object->AddComponent<QTEPanel_OnClickObject>();
    target->mother_panel = panel;
    EXPECT_EQ(QTETargetWords(*object), "") << "not up";
    target->showing = true;
    target->showtime = 2.8f;
    struct Case {
        float forward;
        std::string words;
    };
    for (const Case& c :
         {Case{0, "Target, its ring closing: wait"}, Case{2.25f, "Target, its ring closing: wait"},
          Case{2.35f, "Target, green: tap it now"}, Case{2.75f, "Target, green: tap it now"}}) {
        // The time is written directly and no frame is stepped, so the words are read at exactly
        // this moment.
        target->forwardTime = c.forward;
        EXPECT_EQ(QTETargetWords(*object), c.words) << c.forward << " s into its show";
    }
    // The panel's own object carries no target component and so gets no words.
    EXPECT_EQ(QTETargetWords(*panel->gameObject()), "") << "only targets";
}

TEST_F(ScreenWordsTest, TheChaseSaysHowFarBehindTheKillerIsAndWhatToDo) {
    GameObject* root = GameObject::Create("RunGame");
    auto* game = root->AddComponent<HorizontalRunGame>();
    GameObject* caught = GameObject::Create("CaughtPoint", root);
    caught->transform()->setPosition({-1, 0, 0});
    GameObject* runnerObject = GameObject::Create("Runner", root);
    auto* runner = runnerObject->AddComponent<HorizontalRunner>();
    runner->caughtPoint = caught;
    game->runner = runner;
    // The caught point is at -1, so the gap is 6.6, which the words round to 7 m.
    runnerObject->transform()->setPosition({5.6f, 0, 0});
    stepFrames(1);
    // The runner is not alive yet, and the chase has words only while it is.
    EXPECT_TRUE(ChaseWords(*game).empty()) << "before the start the strip speaks";

    struct Case {
        bool run, exhausted;
        float stamina;
        std::string state;
    };
    runner->alive = true;
    // Stamina is a fraction shown as a percentage, so 0.8 reads 80%. The last row is both stopped
    // and exhausted, and being out of breath decides its words.
    for (const Case& c :
         {Case{true, false, 0.8f, "You are running (stamina 80%): keep tapping run."},
          Case{false, false, 1, "You have stopped and fall back towards it (stamina 100%): tap run."},
          Case{false, true, 0.05f,
               "You are out of breath and fall back (stamina 5%): wait until you can run again."}}) {
        // No frame runs between these writes and the check, so the game cannot move the runner or
        // change its stamina, and the distance stays at 7 m.
        runner->isRun = c.run;
        runner->exhaused = c.exhausted;
        runner->stamina = c.stamina;
        EXPECT_EQ(ChaseWords(*game), (Words{"The killer is 7 m behind you.", c.state}));
    }
    runner->alive = false;
    EXPECT_TRUE(ChaseWords(*game).empty()) << "caught or away: the strip speaks";
}

TEST_F(ScreenWordsTest, AClockHandSaysWhereItPoints) {
    auto* clock = GameObject::Create("WallClock")->AddComponent<WallClockOrganPanel>();
    GameObject* hour = GameObject::Create("HourHand", clock->gameObject());
    GameObject* minute = GameObject::Create("MinuteHand", clock->gameObject());
    clock->hPin = hour;
    clock->mPin = minute;
    // Readings turn anticlockwise from twelve: ten o'clock reads 60, five past reads 330.
    struct Case {
        // Degrees left to twelve give the time: (360 - 60) / 30 is 10 o'clock and (360 - 330) / 6
        // is 5 minutes. The last row needs rounding: 88 / 30 is nearly 3, and 358 / 6 rounds to
        // 60, which must wrap to 0.
        float hourReading, minuteReading;
        std::string hourWords, minuteWords;
    };
    for (const Case& c : {Case{0, 0, "Hour hand, at 12 o'clock", "Minute hand, at 0 minutes past"},
                          Case{60, 330, "Hour hand, at 10 o'clock", "Minute hand, at 5 minutes past"},
                          Case{272, 2, "Hour hand, at 3 o'clock", "Minute hand, at 0 minutes past"}}) {
        hour->transform()->setLocalEulerAngles({0, 0, c.hourReading});
        minute->transform()->setLocalEulerAngles({0, 0, c.minuteReading});
        // The hour has no zero: a reading of 0 is 12 o'clock, while the same reading of the minute
        // hand is 0 minutes.
        EXPECT_EQ(WallClockHandWords(*hour), c.hourWords);
        EXPECT_EQ(WallClockHandWords(*minute), c.minuteWords);
    }
    EXPECT_EQ(WallClockHandWords(*clock->gameObject()), "") << "only the hands";
}

}  // namespace
