// The scene devices and the phone conversation through their templates, played through the input
// road: the call, the throw, the television, the mirror, the keyboard and the messages.
#include <cmath>

#include "autoplay/PuzzleSolvers.h"
#include "engine/Angles.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/terminal/Hands.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/ClipOrganPanel.h"
#include "panels/puzzles/EavesdropperOrganPanel.h"
#include "panels/puzzles/GeneralMessengingPanel.h"
#include "panels/puzzles/KeyboardPanel.h"
#include "panels/puzzles/LibraOrganPanel.h"
#include "panels/puzzles/PhoneCallingOrganPanel.h"
#include "panels/puzzles/S1C4TVOrganPanel.h"
#include "panels/puzzles/S1C6MirrorClean_OrganPanel.h"
#include "panels/puzzles/ThrowItem_OrganPanel.h"
#include "panels/puzzles/WallClockOrganPanel.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "tests/support/PuzzleFixture.h"

namespace {

// Each test opens a panel built from its template, acts on it with taps or presses, and checks
// fields, log lines and audio sources between timed steps.
class DevicePuzzlesScenarioTest : public PuzzleTemplateFixture {
protected:
    // Sound effects playing now whose clip is sound `number`.
    int playing(const char* number, bool looping) const {
        // A source counts only if its loop flag matches too, so a looping ring is told apart from
        // a single play of the same clip. The number is searched for within the clip's name, and
        // empty sources or ones without a clip are passed over.
        int count = 0;
        for (const auto& source : host->Sound_AudioSources)
            if (source && source->isPlaying() && source->loop == looping && source->clip &&
                source->clip->name.find(number) != std::string::npos)
                ++count;
        return count;
    }
    // Tests note a moment with this and later step by the difference, so frames spent on taps in
    // between do not shift the check.
    static double now() { return engine::Time::time(); }
};

// One panel is opened three times: declined with a trigger, declined with an empty one, then
// answered. The fields are set between place and Open, so they are in place before the first
// opening.
TEST_F(DevicePuzzlesScenarioTest, ADeclinedCallStopsItsRingAndAnAnsweredOneHangsUpASecondAfterItsVoice) {
    auto* call = place<PhoneCallingOrganPanel>("PhoneCallingOrganPanel");
    ASSERT_TRUE(call);
    call->incomingKey = "Ch1_Call_Incoming";
    call->voiceMessageKey = "Ch1_Call_Talking";
    call->VoiceNumber = 4;  // 2.5 seconds
    call->DeclineTrigger_String = "1291";
    call->AfterTrigger_String = "1292";
    call->Open();
    stepFrames(2);
    EXPECT_EQ(call->CallingInfo->text, "Incoming call...");
    EXPECT_EQ(playing("0043", true), 1) << "it rings";
    engine::Log::clear();
    ASSERT_TRUE(tap(call->AndroidDeclineButton));
    EXPECT_FALSE(call->IsOpen());
    EXPECT_EQ(playing("0043", true), 0);
    EXPECT_TRUE(logged("TRIGGER ID IS : 1291"));

    // Declined without a trigger: nothing fires.
    call->DeclineTrigger_String = "";
    call->Open();
    stepFrames(2);
    EXPECT_EQ(playing("0043", true), 1) << "each opening rings again";
    // The first decline logged its trigger, and the check below matches any trigger id, so the log
    // has to be emptied before this tap.
    engine::Log::clear();
    ASSERT_TRUE(tap(call->AndroidDeclineButton));
    EXPECT_FALSE(logged("TRIGGER ID IS"));

    call->Open();
    stepFrames(2);
    ASSERT_TRUE(tap(call->AndroidAnswerButton));
    const double answered = now();
    EXPECT_EQ(call->CallingInfo->text, "On the line");
    EXPECT_EQ(playing("0043", true), 0);
    ASSERT_TRUE(host->Voice_AudioSource->clip);
    EXPECT_FLOAT_EQ(host->Voice_AudioSource->clip->length, 2.5f);
    EXPECT_FALSE(call->AndroidAnswerButton->interactable);
    // The press goes through, yet the answered call stays open. The hang-up below therefore comes
    // from the end of the voice and not from this button.
    ASSERT_TRUE(tap(call->AndroidDeclineButton));
    EXPECT_TRUE(call->IsOpen()) << "dead buttons";
    // The voice lasts 2.5 seconds and the hang-up follows one second later, at 3.5. The call is
    // checked at 3.4, still open, and after another 0.2 at 3.6, closed. Measuring from the answer
    // leaves out the time the dead tap took.
    step(answered + 3.4 - now());
    EXPECT_TRUE(call->IsOpen());
    EXPECT_FALSE(logged("TRIGGER ID IS : 1292"));
    step(0.2);
    EXPECT_FALSE(call->IsOpen());
    EXPECT_TRUE(logged("SHOWING AFTER ANSWERED STRING 2 : 1292"));
    EXPECT_TRUE(logged("TRIGGER ID IS : 1292"));
}

// No voice number is set here, so there is no clip whose end could close the call. Ten seconds is
// well past the 3.5 that the voiced call above needs.
TEST_F(DevicePuzzlesScenarioTest, ACallWithoutAVoiceWaitsForTheStory) {
    auto* call = open<PhoneCallingOrganPanel>("PhoneCallingOrganPanel");
    ASSERT_TRUE(call);
    call->AfterTrigger_String = "1292";
    ASSERT_TRUE(tap(call->AndroidAnswerButton));
    step(10);
    EXPECT_TRUE(call->IsOpen());
    EXPECT_FALSE(logged("TRIGGER ID IS : 1292"));
}

struct ThrowCase {
    const char* what;
    std::vector<float> pickedUp;  // damages of the things picked up, in list order
    // How many of the picked-up things get a button; five things still give four.
    std::size_t slots;
    bool success;
};

TEST_F(DevicePuzzlesScenarioTest, ThrowsDecideOnlyAfterTheLastAndTapsWaitForTheSecond) {
    // The enemy falls at a sum of 100 (30 + 30 + 40) and stands at 60. The last case also adds up
    // to 100, but one thing finds no slot, so what can be thrown stays below that.
    const std::vector<ThrowCase> cases{
        {"30, 30 and 40 bring it down on the last throw", {30, 30, 40}, 3, true},
        {"30 and 30 leave it standing", {30, 30}, 2, false},
        {"five things fill four slots", {10, 10, 10, 10, 60}, 4, false},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* fight = place<ThrowItem_OrganPanel>("ThrowItem_OrganPanel");
        ASSERT_TRUE(fight);
        engine::GameObject* lying = engine::GameObject::Create("Things");
        // An active object counts as still lying in the scene. Its damage of 99 would add a slot
        // and tip the failing 60 over 100 if it were wrongly taken in.
        auto* left = engine::GameObject::Create("Left", lying);  // not picked up: no slot
        fight->itemList.push_back(left);
        fight->damageList.push_back(99);
        for (float d : c.pickedUp) {
            auto* thing = engine::GameObject::Create("Thing", lying);
            // Being inactive is what marks a thing as picked up. The item and damage lists run in
            // parallel, so each thing needs an entry in both at the same index.
            thing->SetActive(false);
            fight->itemList.push_back(thing);
            fight->damageList.push_back(d);
        }
        fight->startTrigger = "1293";
        fight->successTrigger = "1294";
        fight->failureTrigger = "1295";
        fight->enemyDownOnClickTigger = "1296";
        engine::Log::clear();
        fight->Open();
        stepFrames(1);
        EXPECT_TRUE(logged("TRIGGER ID IS : 1293"));
        ASSERT_EQ(fight->damage.size(), c.slots);
        EXPECT_EQ(logCount("TELL ME I : "), c.slots);
        // Each round throws from slot i and at once taps the next slot, which must neither raise
        // the throw count nor use up that button. The last round has no next slot to try. The
        // outcome is still open right after the final tap.
        for (std::size_t i = 0; i < c.slots; ++i) {
            ASSERT_TRUE(tap(fight->projectileButtonSlots[i]));
            if (i + 1 < c.slots) {
                ASSERT_TRUE(tap(fight->projectileButtonSlots[i + 1]));
                EXPECT_EQ(fight->throwCount, static_cast<int>(i) + 1) << "a tap during the wait is ignored";
                EXPECT_TRUE(fight->projectileButtonSlots[i + 1]->gameObject()->activeSelf());
            }
            EXPECT_FALSE(logged("TRIGGER ID IS : 1294") || logged("TRIGGER ID IS : 1295"))
                << "decided only at the end";
            // Slightly more than the one-second wait, so the next round's tap is accepted and,
            // after the last throw, the outcome has been decided.
            step(1.05);
        }
        EXPECT_EQ(logged("TRIGGER ID IS : 1294"), c.success);
        EXPECT_EQ(logged("TRIGGER ID IS : 1295"), !c.success);
        EXPECT_EQ(fight->enemyDown->gameObject()->activeSelf(), c.success);
        if (c.success) {
            EXPECT_FLOAT_EQ(fight->enemyHpBar->value(), 0);
            ASSERT_TRUE(tap(fight->enemyDown));
            EXPECT_TRUE(logged("TRIGGER ID IS : 1296"));
        }
        // The next case places a new panel. The things hang under a root of their own, so
        // destroying the panel would not remove them, and both are destroyed here.
        fight->Close();
        engine::Destroy(fight->gameObject());
        engine::Destroy(lying);
        stepFrames(1);
    }
}

TEST_F(DevicePuzzlesScenarioTest, TheKnobGoesOneTwoThreeOffAndEachChannelSpeaksInChapterFour) {
    auto* tv = open<S1C4TVOrganPanel>("S1C4TVOrganPanel");
    ASSERT_TRUE(tv);
    tv->ExitTrigger = "1297";
    host->Play_Music(2);
    chatRunning = true;  // a channel speaks over a running dialogue too
    // The knob's angle before the first tap is the zero that the turns are measured from, so the
    // test does not depend on how the template sets it.
    const float knob = tv->TVButton->transform()->localEulerAngles().z;
    // The stage expected after each of five taps. The fifth shows that the round starts again
    // after the off position.
    const int stages[] = {1, 2, 3, 0, 1};
    for (int expected : stages) {
        ASSERT_TRUE(tap(tv->TVButton));
        EXPECT_EQ(tv->stage, expected);
        EXPECT_EQ(tv->TVImage_v2->texture, tv->TVTexture[static_cast<std::size_t>(expected)]);
        EXPECT_EQ(tv->TV_snow->activeSelf(), expected == 0);
        EXPECT_EQ(host->Music_AudioSource->isPlaying(), expected != 0) << "only no channel stops the music";
        // The knob stands at -45 degrees times the stage: -45, -90 and -135 for the three
        // channels. The fourth tap takes it from -135 straight back to its start.
        const float turned = tv->TVButton->transform()->localEulerAngles().z - knob;
        EXPECT_NEAR(turned, expected == 0 ? 0.0f : -45.0f * static_cast<float>(expected), 1e-3f)
            << "four taps come round";
        // The off position has just stopped the music, so it is started again for the fifth tap,
        // which expects to find it playing.
        if (expected == 0) host->Play_Music(2);
    }
    // Five taps give four entries because the off position speaks no part. Stages 1, 2 and 3 speak
    // 128, 129 and 127, and the fifth tap speaks 128 again.
    EXPECT_EQ(parts, (std::vector<int>{128, 129, 127, 128}));
    EXPECT_EQ(chapters, (std::vector<int>{4, 4, 4, 4}));
    ASSERT_TRUE(tap(tv->ExitButton));
    EXPECT_FALSE(tv->IsOpen());
    EXPECT_TRUE(logged("TRIGGER ID IS : 1297"));
}

TEST_F(DevicePuzzlesScenarioTest, TheMirrorCountsOnlyWipesInsideItThenRunsItsTimelineOnItsOwn) {
    auto* mirror = open<S1C6MirrorClean_OrganPanel>("S1C6MirrorClean_OrganPanel");
    ASSERT_TRUE(mirror);
    EXPECT_TRUE(mirror->AuthoringProblems({}).empty());
    MaskCamera* mask = mirror->GetComponentInChildren<MaskCamera>();
    ASSERT_TRUE(mask);
    mask->middleTrigger = "1291";
    mask->endTrigger = "1292";
    // This is the texture the mask camera draws into, held by reference, so later reads see the
    // holes cut in the meantime.
    const auto& target = *mask->GetComponent<engine::Camera>()->targetTexture;
    // Goes from a screen point to the world and on to a mask pixel. The mask covers x from -8 to 8
    // and y from -6 to 6 at 100 pixels a unit, and is then scaled to the texture's real size.
    // World x 0, for example, gives 800 of 1600, the middle column.
    auto maskPixel = [&](engine::Vector2 screen) {
        const engine::Vector3 p = engine::Camera::main()->ScreenToWorldPoint(engine::Vector3(screen));
        const float hx = (p.x + 8) * 100, hy = (p.y + 6) * 100;  // in the 1600 × 1200 mask
        return target.pixels().get(static_cast<int>(hx / 1600 * target.width()),
                                   static_cast<int>(hy / 1200 * target.height()));
    };
    stepFrames(1);
    EXPECT_EQ(maskPixel({960, 540}), engine::Color::clear()) << "the first frame clears the mask";

    // Outside the mirror (right of x 8): the hole is cut at the mask's edge but nothing counts.
    auto& finger = input.finger();
    finger.Press({1880, 540});
    step(1);
    finger.Release();
    EXPECT_FLOAT_EQ(mask->count, 0);
    EXPECT_EQ(target.pixels().get(target.width() - 1, target.height() / 2), engine::Color::white());

    // Held inside: six seconds complete the wipe; the holes add up where the finger was.
    finger.Press({700, 540});
    // Holding time adds up across both spots: 3 + 2.9 = 5.9 seconds, just short of the six needed.
    // The loop after it goes on frame by frame to stop in the very frame that completes the wipe.
    step(3);
    finger.Move({1200, 540});
    step(2.9);
    EXPECT_LT(mask->count, 6);
    EXPECT_TRUE(mask->cover->activeSelf());
    while (mask->count < 6) stepFrames(1);
    // Later checks are timed from this frame, while the seconds named beside them include the six
    // of wiping: 1.9 after it is 7.9, just before the trigger at 8, and 5.9 after it is 11.9, just
    // before the scare at 12.
    const double complete = now();
    finger.Release();
    EXPECT_EQ(maskPixel({700, 540}), engine::Color::white());
    EXPECT_EQ(maskPixel({1200, 540}), engine::Color::white());
    EXPECT_EQ(maskPixel({960, 900}), engine::Color::clear());

    // From here it runs on its own, finger or not.
    const float alpha = mask->blur->color.a;
    step(complete + 1.9 - now());
    EXPECT_FALSE(mask->cover->activeSelf());
    EXPECT_LT(mask->blur->color.a, alpha - 0.4f);
    EXPECT_FALSE(logged("TRIGGER ID IS : 1291"));
    step(0.2);  // 8 seconds
    // Counted, not just looked for, since the timeline runs on every frame and the trigger may
    // fire only once. The counts are taken again at the end for the same reason.
    EXPECT_EQ(logCount("TRIGGER ID IS : 1291"), 1);
    step(complete + 5.9 - now());
    EXPECT_FALSE(mask->scare->activeSelf());
    step(0.2);  // 12 seconds
    EXPECT_TRUE(mask->scare->activeSelf());
    EXPECT_TRUE(logged("TRIGGER ID IS : 1292"));
    EXPECT_TRUE(mask->allclear);
    // The scare appears with its animation held still. The animator is switched on half a second
    // later.
    auto* face = mask->scare->GetComponent<engine::Animator>();
    EXPECT_FALSE(face->enabled());
    step(0.55);  // 12.5 seconds
    EXPECT_TRUE(face->enabled());
    EXPECT_EQ(logCount("TRIGGER ID IS : 1291"), 1);
    EXPECT_EQ(logCount("TRIGGER ID IS : 1292"), 1);

    // Closed, the end state drops the mirror's layers.
    mirror->Close();
    stepFrames(2);
    EXPECT_FALSE(mask->blur->enabled());
    EXPECT_FALSE(mask->scare->activeSelf());
}

TEST_F(DevicePuzzlesScenarioTest, TheKeyboardTiltsAndComesBackAndATapBesideItCloses) {
    auto* keyboard = open<KeyboardPanel>("KeyboardPanel");
    ASSERT_TRUE(keyboard);
    // Each tap flips the act flag and the angle follows it: -15 degrees when set, 0 when cleared.
    ASSERT_TRUE(tap(keyboard->Keyboard));
    EXPECT_TRUE(keyboard->act);
    EXPECT_NEAR(keyboard->Keyboard->transform()->localEulerAngles().z, -15, 1e-4f);
    ASSERT_TRUE(tap(keyboard->Keyboard));
    EXPECT_FALSE(keyboard->act);
    EXPECT_NEAR(keyboard->Keyboard->transform()->localEulerAngles().z, 0, 1e-4f);
    ASSERT_TRUE(input.finger().Press({100, 100}, keyboard->Outofarea->gameObject()));
    input.finger().Release();
    EXPECT_FALSE(keyboard->IsOpen());
}

class MessagePanelsTest : public PuzzleTemplateFixture {
protected:
    // Opens a phone with three messages, the first and last the player's own. The trigger list is
    // passed in so that a test can make it shorter than the messages, and "-1" in it means no
    // trigger. Returns null if the template could not be placed, so callers check before use.
    GeneralMessengingPanel* phone(bool showAll, std::vector<std::string> triggers) {
        auto* panel = place<GeneralMessengingPanel>("GeneralMessengingPanel");
        if (!panel) return nullptr;
        panel->showAllOnStart = showAll;
        panel->messageTextID = {"Ch1_Phone_Msg_01", "Ch1_Phone_Msg_02", "Ch1_Phone_Msg_03"};
        panel->myText = {true, false, true};
        panel->intervalTriggerID = std::move(triggers);
        engine::Log::clear();
        panel->Open();
        stepFrames(1);
        return panel;
    }
    // Reads the texts in child order, which is the order the messages were added in. Each bubble
    // must hold a text component somewhere below it.
    static std::vector<std::string> bubbles(const GeneralMessengingPanel& panel) {
        std::vector<std::string> texts;
        for (const engine::GameObject* bubble : panel.contentObject->children())
            texts.push_back(bubble->GetComponentInChildren<engine::Text>()->text);
        return texts;
    }
};

// The first message shows on opening. Tap 1 fires 1291, tap 2 shows the second message, tap 3 the
// third, since "-1" holds nothing, and tap 4 fires 1292. Taps 5 and 6 find nothing left and only
// log the end.
TEST_F(MessagePanelsTest, TapModeHoldsAtATriggerFirstAndLastAndEndsQuietly) {
    auto* panel = phone(false, {"1291", "-1", "1292"});
    ASSERT_TRUE(panel);
    EXPECT_TRUE(logged("SHOWING PHONE"));
    EXPECT_EQ(bubbles(*panel), (std::vector<std::string>{"Someone knocked on my door again. 3 a.m."}));
    EXPECT_TRUE(panel->isTrigger);
    ASSERT_TRUE(tap(panel->screenTouch));
    EXPECT_TRUE(logged("TRIGGER ID IS : 1291"));
    EXPECT_EQ(bubbles(*panel).size(), 1u) << "the trigger's tap shows nothing";
    ASSERT_TRUE(tap(panel->screenTouch));
    ASSERT_TRUE(tap(panel->screenTouch));
    EXPECT_EQ(bubbles(*panel).size(), 3u);
    EXPECT_FALSE(logged("TRIGGER ID IS : 1292"));
    ASSERT_TRUE(tap(panel->screenTouch));
    EXPECT_TRUE(logged("TRIGGER ID IS : 1292")) << "the last message's trigger takes the tap after it";
    for (int t = 0; t < 2; ++t) ASSERT_TRUE(tap(panel->screenTouch));
    EXPECT_EQ(logCount("MessageEnd"), 2u);
    EXPECT_EQ(logCount("TRIGGER ID IS : 1292"), 1u);
    EXPECT_EQ(bubbles(*panel).size(), 3u);
    // Own messages are green, the others white, stacked downwards, the newest shown.
    const auto children = panel->contentObject->children();
    EXPECT_EQ(children[0]->GetComponent<engine::Image>()->color,
              panel->greenBubble->GetComponent<engine::Image>()->color);
    EXPECT_EQ(children[1]->GetComponent<engine::Image>()->color,
              panel->whiteBubble->GetComponent<engine::Image>()->color);
    // World y grows upwards, so the older bubble has the larger y.
    EXPECT_GT(children[0]->rectTransform()->worldRect().y, children[2]->rectTransform()->worldRect().y);
    // The view needs a moment to scroll after a new bubble. A normalized position of 0 is the
    // bottom of the list.
    step(0.2);
    EXPECT_FLOAT_EQ(panel->scrollView->verticalNormalizedPosition(), 0);

    // The exit puts the phone away; reopened it goes on where it was.
    ASSERT_TRUE(tap(panel->exitButton));
    EXPECT_TRUE(logged("CLOSING PHONE"));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->Open();
    stepFrames(1);
    EXPECT_EQ(bubbles(*panel).size(), 3u);
}

TEST_F(MessagePanelsTest, ShowAllCreatesEveryBubbleWithoutTriggersAndRefusesUnequalLists) {
    auto* panel = phone(true, {"1291", "-1", "1292"});
    ASSERT_TRUE(panel);
    EXPECT_EQ(bubbles(*panel).size(), 3u);
    EXPECT_FALSE(logged("TRIGGER ID IS"));

    // Built by hand because the helper fills in three messages and three sides. Two texts against
    // one side must be refused as a whole, without even the one complete message being shown.
    auto* broken = place<GeneralMessengingPanel>("GeneralMessengingPanel");
    broken->showAllOnStart = true;
    broken->messageTextID = {"Ch1_Phone_Msg_01", "Ch1_Phone_Msg_02"};
    broken->myText = {true};
    broken->intervalTriggerID = {"-1", "-1"};
    broken->Open();
    stepFrames(1);
    EXPECT_TRUE(logged("ERROR : Array inconsistence."));
    EXPECT_TRUE(bubbles(*broken).empty());
}

TEST_F(MessagePanelsTest, ShortListsInTapModeAreLoggedAndTheirStepsSkipped) {
    auto* panel = phone(false, {"-1"});
    ASSERT_TRUE(panel);
    // Only index 0 has a trigger entry. The tap that moves on from the second message finds none
    // at index 1, logs that and still shows the third.
    EXPECT_TRUE(logged("intervalTriggerID holds 1 triggers for the 3 messages of messageTextID"));
    ASSERT_TRUE(tap(panel->screenTouch));
    ASSERT_TRUE(tap(panel->screenTouch));
    EXPECT_EQ(bubbles(*panel).size(), 3u) << "a message without a trigger holds nothing";
    EXPECT_TRUE(logged("message 1 has no interval trigger"));
}

}  // namespace

namespace {

// Each family's autoplay solver works its puzzle from the template as the player would, through the
// input road, until the puzzle is done.
class PuzzleSolversTest : public PuzzleTemplateFixture {
protected:
    // Runs the solver again and again until the panel closes or the tries run out. True means only
    // that no run failed, not that the puzzle is done, so callers check the result themselves.
    // Puzzles that stay open once solved, or finish after a delay, are given a single try.
    bool solve(OrganPanel& panel, int tries = 8) {
        const PuzzleSolvers::Solver* solver = PuzzleSolvers::For(panel);
        EXPECT_TRUE(solver) << panel.gameObject()->name;
        for (int t = 0; solver && t < tries && panel.IsOpen(); ++t)
            if (!(*solver)(panel, input.finger())) return false;
        return true;
    }
};

TEST_F(PuzzleSolversTest, EachFamilysSolverFinishesItsPuzzle) {
    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "30;300;45");
    ASSERT_TRUE(lock);
    solve(*lock, 1);
    // The dial marks its hotspot some time after the last number has landed, so the check waits.
    step(3.2);
    EXPECT_TRUE(hotspot->organ_processed) << "the dial";

    auto* clock = open<WallClockOrganPanel>("WallClockOrganPanel");
    solve(*clock, 1);
    EXPECT_TRUE(clock->isFinished) << "the clock";

    auto* device = open<EavesdropperOrganPanel>("EavesdropperOrganPanel");
    // The solver uses these two items on the device. They must be in the bag, and their ids must
    // match the ones the two spots ask for.
    for (int id : {1001, 1002}) host->Add_Item_To_Player_Bag_Record(id);
    device->SimCard_OPO->useitem_id = 1001;
    device->Open_InstuctionManual_OPO->useitem_id = 1002;
    solve(*device);
    EXPECT_TRUE(device->SimCard_OPO->pass) << "the bugging device";
    EXPECT_FALSE(device->IsOpen());

    auto* tv = open<S1C4TVOrganPanel>("S1C4TVOrganPanel");
    solve(*tv);
    EXPECT_FALSE(tv->IsOpen()) << "the television";
    // The list grows through the whole test, so a part reported by an earlier puzzle stands before
    // the three channels.
    EXPECT_EQ(parts, (std::vector<int>{kReportPart, 128, 129, 127}));

    auto* keyboard = open<KeyboardPanel>("KeyboardPanel");
    solve(*keyboard);
    EXPECT_FALSE(keyboard->IsOpen()) << "the keyboard";

    auto* mirror = open<S1C6MirrorClean_OrganPanel>("S1C6MirrorClean_OrganPanel");
    solve(*mirror, 1);
    EXPECT_TRUE(mirror->GetComponentInChildren<MaskCamera>()->allclear) << "the mirror";
    mirror->Close();

    auto* call = place<PhoneCallingOrganPanel>("PhoneCallingOrganPanel");
    // Without a voice number the answered call would wait for the story and never close by itself.
    call->VoiceNumber = 1;
    call->Open();
    solve(*call);
    EXPECT_FALSE(call->IsOpen()) << "the call";

    auto* fight = place<ThrowItem_OrganPanel>("ThrowItem_OrganPanel");
    // Two inactive things of 50 make the 100 that brings the enemy down.
    for (float d : {50.0f, 50.0f}) {
        auto* thing = engine::GameObject::Create("Thing");
        thing->SetActive(false);
        fight->itemList.push_back(thing);
        fight->damageList.push_back(d);
    }
    fight->successTrigger = "1294";
    fight->Open();
    stepFrames(1);
    solve(*fight, 1);
    step(1.1);  // the last throw's second
    EXPECT_TRUE(logged("TRIGGER ID IS : 1294")) << "the throw";
    fight->Close();

    auto* balance = place<LibraOrganPanel>("LibraOrganPanel");
    auto* left = engine::GameObject::Create("Left")->AddComponent<GamePlayScene_ObjectSet>();
    auto* right = engine::GameObject::Create("Right")->AddComponent<GamePlayScene_ObjectSet>();
    // Only the left set's state is changed. The solved lever comes to rest at 20 degrees.
    left->stateIndex = 1;
    balance->leftChecker = left;
    balance->rightChecker = right;
    balance->Open();
    solve(*balance, 1);
    EXPECT_NEAR(engine::angles::LocalZ(*balance->rbLever->transform()), 20, 0.001f) << "the balance";
    balance->Close();

    auto* phone = place<GeneralMessengingPanel>("GeneralMessengingPanel");
    phone->messageTextID = {"Ch1_Phone_Msg_01", "Ch1_Phone_Msg_02"};
    phone->myText = {true, false};
    phone->intervalTriggerID = {"1291", "-1"};
    phone->Open();
    solve(*phone);
    EXPECT_FALSE(phone->gameObject()->activeSelf()) << "the conversation";
    EXPECT_TRUE(logged("TRIGGER ID IS : 1291"));
}

// A typed turn takes the dial round with the finger, degree for degree, either way; the solver reads
// the dial's number between its turns and lands each number of a combination, through 0 and back
// down onto it too.
TEST_F(PuzzleSolversTest, TypedTurnsTakeTheDialRoundAndItsSolverLandsEachNumber) {
    // The number 500 lies past the 360 degrees of a full round, while the turns below end at about
    // 90 and 60.
    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "500");
    ASSERT_TRUE(lock);
    // The callback runs one frame whenever the hands ask for it, so the dial can follow the finger
    // during a turn.
    engine::terminal::Hands hands([this] { stepFrames(1); });
    ASSERT_TRUE(hands.Turn(*lock->CORO->gameObject(), -90));
    EXPECT_NEAR(std::stoi(lock->Clip_Value->text), 90, 1) << "counter-clockwise reads up";
    // The second turn starts from where the first ended: 90 up, then 30 back, gives 60. A whole
    // degree of tolerance allows for the rounded number shown.
    ASSERT_TRUE(hands.Turn(*lock->CORO->gameObject(), 30));
    EXPECT_NEAR(lock->CORO->Reading(), 60, 1);
    lock->Close();

    // The number beside the dial may be one left from an earlier visit until the dial is turned.
    struct Case {
        const char* combination;
        const char* leftShowing;
    };
    // The combinations cover passing through 0, landing on 0 twice in a row, two numbers one
    // degree apart, and a stale 200 beside the dial.
    for (const auto [combination, leftShowing] : std::vector<Case>{
             {"30;300;45", ""}, {"350;0;180", ""}, {"10;0;0", ""}, {"180;181", ""}, {"90;270", "200"}}) {
        lock = open<ClipOrganPanel>("ClipOrganPanel", combination);
        ASSERT_TRUE(lock);
        // Set after opening, so the number shown disagrees with the dial until the first turn
        // refreshes it.
        lock->Clip_Value->text = leftShowing;
        solve(*lock, 1);
        // The lock counts the numbers landed so far, so "30;300;45" has to reach 3. The panel
        // itself closes only after the wait that follows.
        EXPECT_EQ(static_cast<std::size_t>(lock->whichkeycheck), lock->Combination().size()) << combination;
        step(3.2);
        EXPECT_FALSE(lock->IsOpen()) << combination;
    }
}

}  // namespace

namespace {

// The manual's text opens on the manual's second tap; the solver reads it and puts it away, by the
// plain panel's own exit when its family registered one (a phone screen), else by the device's button.
TEST_F(PuzzleSolversTest, TheBuggingDeviceReadsItsManualAndPutsItsTextAway) {
    // The first round uses the device's own message box, the second puts a phone screen in its
    // place.
    for (const bool onAPhone : {false, true}) {
        auto* device = open<EavesdropperOrganPanel>("EavesdropperOrganPanel");
        ASSERT_TRUE(device);
        for (int id : {1001, 1002}) host->Add_Item_To_Player_Bag_Record(id);
        device->SimCard_OPO->useitem_id = 1001;
        device->Open_InstuctionManual_OPO->useitem_id = 1002;
        UGUI_Panel_UI_Control* text = device->InstuctionManualMessageBox_Panel.get();
        if (onAPhone) {
            auto* phone = place<PhoneMessagePanel>("PhoneMessagePanel");
            ASSERT_TRUE(phone);
            // Switched off first, so finding it active afterwards proves that the solver had it
            // opened.
            phone->gameObject()->SetActive(false);
            device->InstuctionManualMessageBox_Panel = phone;
            device->InstuctionManualMessageBox_Button = nullptr;  // only the phone's own exit closes it
            text = phone;
        }
        ASSERT_TRUE(text);
        EXPECT_TRUE(solve(*device)) << onAPhone;
        // Closing leaves the object active, so the two checks together tell a text that was shown
        // and closed from one that was never opened.
        EXPECT_TRUE(text->gameObject()->activeSelf()) << "the text was shown";
        EXPECT_FALSE(text->IsOpen()) << "and put away";
        EXPECT_TRUE(device->SimCard_OPO->pass);
        EXPECT_FALSE(device->IsOpen());
    }
}

}  // namespace
