// The news, scare, train and small motion cut-scenes on the virtual clock: when each part's play
// ends and fires its trigger, where the counter stands after it and what shows at named moments;
// the edge cases of each panel and the values a chapter template refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/cutscenes/NewsAnimation.h"
#include "panels/cutscenes/S1C6ScaryPanels.h"
#include "panels/cutscenes/S1C7TrainPanels.h"
#include "panels/cutscenes/SmallMotionPanels.h"
#include "tests/panels/CutsceneFixture.h"

namespace panels_test {
namespace {

using ChapterOneCutscenes = CutsceneFixture;

// The tests count 200 frames as one second, so a frame is 0.005 s and this tolerance spans four of
// them.
constexpr double kFrame = 0.02;  // "within a frame" on a fine clock, with room for rounding

// Places a news panel with subtitle keys News_1 up to the given count, three ticker keys and "6"
// as the trigger that follows the ending, which the tests later find in Ran() as "r6". Keys
// without a translation show as given, so the tests compare the displayed text with the key
// itself.
NewsAnimation& News(CutsceneFixture& f, int subtitles) {
    auto& news = f.Place<NewsAnimation>("NewsAnimation");
    for (int i = 1; i <= subtitles; ++i) news.news_content.push_back("News_" + std::to_string(i));
    news.othernews_content = {"Ticker_A", "Ticker_B", "Ticker_C"};
    news.next_trigger_id = "6";
    return news;
}

// One play of a part: the seconds until its trigger fired (0: within a frame) and the counter after.
struct PartTiming {
    const char* what;
    // Returns the base type by reference, so the lambdas in the table spell out their return type;
    // a deduced one would return the panel by value.
    std::function<AnimationPanel&(CutsceneFixture&)> place;
    std::vector<std::pair<double, int>> parts;  // seconds to the trigger, counter after
};

// Plays every row's parts in order on one panel, so each entry depends on the state the earlier
// ones left. The counter names the part that plays next and wraps to 1 after the last: the train
// has three parts, and its fourth entry shows part 1 playing again and leaving 2. A time of 0
// means the trigger fires as the motion starts, not when it ends. The door's third part waits for
// 29 steps of 5 degrees, 0.58 s, and the eyes for 27 steps of 0.01 s.
TEST_F(ChapterOneCutscenes, EachPartFiresItsTriggerOnTimeAndMovesTheCounterOn) {
    // clang-format off
    const std::vector<PartTiming> table = {
        {"news of four subtitles", [](CutsceneFixture& f) -> AnimationPanel& { return News(f, 4); },
         {{0, 2}, {0, 3}, {0, 4}, {0, 1}}},
        {"door scare, 5 degrees per 0.02 s",
         [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C6YuiScaryAnimationPanel>("S1C6YuiScaryAnimationPanel"); },
         {{0, 2}, {0, 3}, {29 * 0.02, 4}, {2.25, 5}, {1.5, 6}, {0.75, 1}}},
        {"train", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C7TrainBoAnimationPanel>("S1C7TrainBoAnimationPanel"); },
         {{0, 2}, {0, 3}, {0, 1}, {0, 2}}},
        {"train rushing in and pan",
         [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel"); },
         {{0, 2}, {0, 1}}},
        {"lift", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<LiftAnimation>("LiftAnimation"); },
         {{0, 2}, {0, 1}}},
        {"walker", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C3cockroachAnimationPanel>("S1C3cockroachAnimationPanel"); },
         {{0, 2}, {0, 1}}},
        {"turning object",
         [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<firehydrantanimationPanel>("firehydrantanimationPanel"); },
         {{0, 1}, {0, 1}}},
        {"eyes", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C6OpenEyesAnimationPanel>("S1C6OpenEyesAnimationPanel"); },
         {{27 * 0.01, 1}}},
        {"photo", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<S1C6YuPhotoAnimationPanel>("S1C6YuPhotoAnimationPanel"); },
         {{0, 1}}},
        {"video", [](CutsceneFixture& f) -> AnimationPanel& { return f.Place<VideoClip_AnimationPanel>("VideoClip_AnimationPanel"); },
         {{0, 1}}},
    };
    // clang-format on
    for (const PartTiming& row : table) {
        SCOPED_TRACE(row.what);
        AnimationPanel& panel = row.place(*this);
        panel.Open();
        for (std::size_t i = 0; i < row.parts.size(); ++i) {
            SCOPED_TRACE("part play " + std::to_string(i + 1));
            const auto [seconds, counter] = row.parts[i];
            const double took = SecondsToTrigger(panel);
            // A negative time ends the whole test here, since the later parts and rows would start
            // from a state they don't expect.
            ASSERT_GE(took, 0);
            EXPECT_NEAR(took, seconds, kFrame);
            EXPECT_EQ(panel.GetAnimationPart(), counter);
        }
        // The panels of earlier rows stay in the scene, so their motions must be over before the
        // next row is timed. The news ending is a long one: 3 + 1.925 + 3 = 7.925 s, with its own
        // trigger at the end, which 12 s covers.
        step(12);  // what the parts started runs out
    }
}

// Follows one news panel from opening to its closing trigger and into a second showing. Parts are
// played both through the story and through the continue button, to show that the two advance the
// same counter.
TEST_F(ChapterOneCutscenes, TheNewsShowsASubtitlePerPartAndEndsWithTheGrowingLogoThenItsNextTrigger) {
    auto& news = News(*this, 4);
    news.Open();
    // The picture and the logo start hidden: the picture appears with the second subtitle, the
    // logo only during the ending.
    EXPECT_FALSE(news.newspictune->gameObject()->activeSelf());
    EXPECT_FALSE(news.LogoBackGround->gameObject()->activeSelf());
    SecondsToTrigger(news);
    EXPECT_EQ(news.Newssubtitle->text, "News_1");
    EXPECT_EQ(news.Newssubtitle->fontSize, 72);
    EXPECT_TRUE(news.newsreporter_namepicture->gameObject()->activeSelf());
    EXPECT_FALSE(news.newspictune->gameObject()->activeSelf());
    // The mouth flips at most once per 0.1 s while the reporter talks.
    int flips = 0;
    bool mouth = news.newsreporter_mouth->enabled();
    for (int frame = 0; frame < 200; ++frame) {  // one second
        stepFrames(1);
        // Counts changes of the mouth's state, not frames, by remembering the last state seen.
        if (news.newsreporter_mouth->enabled() != mouth) ++flips, mouth = !mouth;
    }
    // One flip per 0.1 s gives ten in a second at the most; the lower bound leaves room for flips
    // that fall a frame late.
    EXPECT_GE(flips, 8);
    EXPECT_LE(flips, 10);

    // The continue button and the story share the counter.
    news.continueclick_button->Press();
    EXPECT_EQ(news.Newssubtitle->text, "News_2");
    EXPECT_TRUE(news.newspictune->gameObject()->activeSelf());
    SecondsToTrigger(news);
    EXPECT_EQ(news.Newssubtitle->text, "News_3");
    news.continueclick_button->Press();
    EXPECT_EQ(news.Newssubtitle->text, "News_4");
    // The fourth subtitle is the last, so this press also ends the talking, disables the button
    // and wraps the counter to 1, all before the logo appears.
    EXPECT_FALSE(news.Talking());
    EXPECT_FALSE(news.continueclick_button->enabled());
    EXPECT_EQ(news.GetAnimationPart(), 1);
    // With the counter back at 1, a press that got through would show News_1 again over the
    // ending.
    news.continueclick_button->Press();  // taps do nothing now
    EXPECT_EQ(news.Newssubtitle->text, "News_4");

    // 3 s, 77 mask steps of 0.025 s, 3 s: hidden, then trigger 6.
    step(3.05);
    EXPECT_TRUE(news.LogoBackGround->gameObject()->activeSelf());
    // Brings the clock to 3.05 + 1.925 + 2.9 = 7.875 s, just short of the end at 7.925 s, so the
    // panel must still be active with its mask fully grown. 1925 by 1540 is 77 times 25 by 20.
    step(77 * 0.025 + 2.9);
    EXPECT_TRUE(news.gameObject()->activeSelf());
    EXPECT_EQ(news.Logomask->sizeDelta(), (engine::Vector2{1925, 1540}));
    // The emptiness test comes first because back() on an empty list is undefined.
    EXPECT_TRUE(Ran().empty() || Ran().back() != "r6");
    step(0.1);
    EXPECT_FALSE(news.gameObject()->activeSelf());
    EXPECT_EQ(Ran().back(), "r6");

    // Opened again, it plays from the first subtitle.
    news.Open();
    // The ending disabled the button, so opening has to enable it again.
    EXPECT_TRUE(news.continueclick_button->enabled());
    SecondsToTrigger(news);
    EXPECT_EQ(news.Newssubtitle->text, "News_1");
}

// The number of subtitle keys decides which part is the last: with three keys the ending begins at
// part 3, with four at part 4.
TEST_F(ChapterOneCutscenes, ThreeSubtitlesEndAtPartThreeAndJapaneseTakesTheSmallerSubtitle) {
    // The language is a static value that outlives the panel, so it is set before the panel opens
    // and put back at the end of the test. The checks between are EXPECTs, which carry on after a
    // failure, so the reset is still reached.
    Common_Valuable::choose_Lan = Language::jp;
    auto& news = News(*this, 3);
    news.Open();
    SecondsToTrigger(news);
    EXPECT_EQ(news.Newssubtitle->fontSize, 48);
    SecondsToTrigger(news);
    SecondsToTrigger(news);
    EXPECT_EQ(news.Newssubtitle->text, "News_3");
    EXPECT_TRUE(news.IsEnding());
    EXPECT_EQ(news.GetAnimationPart(), 1);
    Common_Valuable::choose_Lan = Language::zh_tw;
}

// Places two ticker texts by hand and steps single frames, so that each re-entry can be computed
// exactly. A text's right end is its x plus its width, and each re-entry also takes the next
// headline key.
TEST_F(ChapterOneCutscenes, ATickerTextLeavingLeftReentersBehindTheTextBeforeItOrAtTheStart) {
    auto& news = News(*this, 3);
    news.Open();
    engine::Transform* first = news.Othernews[0]->gameObject()->transform();
    engine::Transform* last = news.Othernews[1]->gameObject()->transform();
    const float endX = news.endpoint->localPosition().x;
    const float startX = news.startpoint->localPosition().x;
    const float width = news.Othernews[1]->rectTransform()->rect().width;

    // Behind the text before it (for the first, the last one) when its right end is past the start.
    last->setLocalPosition({startX - width / 2, 0, 0});
    // A hair right of the end marker, so that a single frame's movement carries the text across
    // it.
    first->setLocalPosition({endX + 0.01f, 0, 0});
    stepFrames(1);  // the first moves and re-enters before the last one moves
    EXPECT_NEAR(first->localPosition().x, startX - width / 2 + width, 0.001);
    EXPECT_EQ(news.Othernews[0]->text, "Ticker_B          ");

    // At the start marker when that right end lies left of it.
    last->setLocalPosition({startX - width - 50, 0, 0});
    first->setLocalPosition({endX + 0.01f, 0, 0});
    stepFrames(1);
    EXPECT_FLOAT_EQ(first->localPosition().x, startX);
    EXPECT_EQ(news.Othernews[0]->text, "Ticker_C          ");
    // The third re-entry: after Ticker_B and Ticker_C the three keys are used up and the first
    // comes round again.
    first->setLocalPosition({endX, 0, 0});
    stepFrames(1);
    EXPECT_EQ(news.Othernews[0]->text, "Ticker_A          ");  // the keys wrap
}

// The text holds three characters in 1 + 4 + 3 = 8 bytes. Typing by bytes would show broken UTF-8
// between the characters, so the checks look at the text after each 0.2 s step.
TEST_F(ChapterOneCutscenes, PostNewsTypesWholeCharactersAndFiresTwoSecondsAfterTheLast) {
    auto& post = Place<PostNewsAnimation>("PostNewsAnimation");
    post.textKey =
        "a\xF0\x9F\x98\x80\xE5\xAD\x97";  // a, an emoji, a CJK character (missing keys show as given)
    post.postTriggerID = "6";
    post.Open();
    EXPECT_NEAR(SecondsToTrigger(post), 0, kFrame);
    EXPECT_EQ(post.displayTextField->text, "a");
    step(0.2);
    EXPECT_EQ(post.displayTextField->text, "a\xF0\x9F\x98\x80");
    step(0.2);
    EXPECT_EQ(post.displayTextField->text, post.textKey);
    // The clock stands at 0.4 + 0.2 + 1.9 = 2.5 s. The last character came at 0.4 s and has its
    // own 0.2 s pause before the two seconds begin, so the trigger is due at 2.6 s: not yet run
    // here, but run after the next 0.15 s.
    step(0.2 + 1.9);
    EXPECT_EQ(Ran().back(), "r5");
    step(0.15);
    EXPECT_EQ(Ran().back(), "r6");
    EXPECT_EQ(post.GetAnimationPart(), 1);
}

// A tap on the door plays a part only at counter 2, that is while the door knocks after part 1.
// Knocking() turns false at once, but the routine that shakes the door goes on to the end of its
// cycle and brings the door back to rest.
TEST_F(ChapterOneCutscenes, TheDoorTapAdvancesOnlyWhileItKnocksAndTheKnockingEndsWithItsCycle) {
    auto& scare = Place<S1C6YuiScaryAnimationPanel>("S1C6YuiScaryAnimationPanel");
    scare.Open();
    scare.DoorImage->Press();  // counter 1: nothing
    EXPECT_EQ(scare.GetAnimationPart(), 1);
    EXPECT_FALSE(scare.Knocking());
    engine::Transform* door = scare.DoorImage->gameObject()->transform();
    // Taken before the knocking starts, since the shakes and the final return are measured against
    // it.
    const engine::Vector3 rest = door->localPosition();
    SecondsToTrigger(scare);
    EXPECT_TRUE(scare.Knocking());
    stepFrames(2);
    EXPECT_NEAR(door->localPosition().x, rest.x - 0.025f, 1e-4);  // the first shake
    step(1.0);
    scare.DoorImage->Press();  // counter 2: part 2, the knocking stops after its cycle
    EXPECT_EQ(scare.GetAnimationPart(), 3);
    EXPECT_FALSE(scare.Knocking());
    scare.DoorImage->Press();  // counter 3: nothing
    EXPECT_EQ(scare.GetAnimationPart(), 3);
    // About 2.01 s have passed since the knocking began (0.01 + 1 + 1), less than the 2.1 s of the
    // cycle. The next 0.15 s goes past its end, and only then is the panel left without routines.
    step(1.0);
    EXPECT_GT(engine().routines().countOf(scare), 0u);  // still in its cycle, which ends at 2.1 s
    step(0.15);
    EXPECT_EQ(engine().routines().countOf(scare), 0u);
    EXPECT_NEAR(door->localPosition().x, rest.x, 1e-4);
}

TEST_F(ChapterOneCutscenes, TheDoorSwingsOpenOnTheFiguresThatGrowWhileTheOverlayFades) {
    auto& scare = Place<S1C6YuiScaryAnimationPanel>("S1C6YuiScaryAnimationPanel");
    scare.Open();
    for (int part = 1; part <= 3; ++part) SecondsToTrigger(scare);
    // Angles read back as they were set, not brought into 0 to 360, so the test expects -145 and
    // not 215.
    EXPECT_NEAR(scare.DoorImage->gameObject()->transform()->localEulerAngles().y, -145,
                0.01);  // 29 steps of 5
    EXPECT_TRUE(scare.Mask_RectTransform->gameObject()->activeSelf());
    EXPECT_TRUE(scare.YuiScare_RectTransform[0]->gameObject()->activeSelf());
    SecondsToTrigger(scare);
    // The state at the end of part 4, which lasts 2.25 s: the trigger comes only when the growth
    // is finished, so the final values can be read without further stepping.
    EXPECT_EQ(scare.YuiScare_RectTransform[1]->localScale(), (engine::Vector3{3, 3, 0}));
    EXPECT_FLOAT_EQ(scare.YuiScare_Shadow->fillAmount(), 0.15f);
    EXPECT_NEAR(scare.YuiScare_ShadowColor->color.a, 0.8f, 1e-5);
    SecondsToTrigger(scare);
    EXPECT_EQ(scare.Mask_RectTransform->sizeDelta(), (engine::Vector2{540, 540}));
    SecondsToTrigger(scare);
    EXPECT_FLOAT_EQ(scare.YuiScare_ShadowColor->color.a, 0);
    EXPECT_EQ(scare.YuiScare_RectTransform[0]->localScale(), (engine::Vector3{7, 7, 0}));

    // A replay after the wrap resets the figures, the door and both shadows before knocking; the
    // fill amount stays until part 4 sets it.
    SecondsToTrigger(scare);
    // The seventh play is part 1 again. The figures were left at scale 7 and the shadow
    // transparent, so without this reset the door would open on the end state of the previous
    // showing.
    EXPECT_EQ(scare.YuiScare_RectTransform[0]->localScale(), (engine::Vector3{1, 1, 0}));
    EXPECT_FALSE(scare.Mask_RectTransform->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(scare.DoorImage->gameObject()->transform()->localEulerAngles().y, 0);
    EXPECT_EQ(scare.YuiScare_ShadowColor->color, engine::Color::black());
    EXPECT_EQ(scare.YuiScare_Shadow->color, engine::Color::black());
    // Part 4 left 0.15 and the replay does not touch the amount, so the 0 seen here is what parts
    // 5 and 6 brought it to.
    EXPECT_FLOAT_EQ(scare.YuiScare_Shadow->fillAmount(), 0);
    EXPECT_TRUE(scare.Knocking());

    // Negative values mirror the figures.
    scare.ScareYui(-2);
    // The sign goes into the x scale alone; the mask size and the y scale take the magnitude, so
    // -2 gives a positive mask and a scale of (-2, 2).
    EXPECT_EQ(scare.Mask_RectTransform->sizeDelta(), (engine::Vector2{270, 270}));
    EXPECT_EQ(scare.YuiScare_RectTransform[0]->localScale(), (engine::Vector3{-2, 2, 0}));
}

// The opening is tied to the object becoming active, not to the part being played, so switching
// the object off and on must start it again from a height of zero.
TEST_F(ChapterOneCutscenes, TheEyesOpenOnEveryActivationFromNoHeight) {
    auto& eyes = Place<S1C6OpenEyesAnimationPanel>("S1C6OpenEyesAnimationPanel");
    eyes.Open();  // the activation opens them
    ASSERT_TRUE(eyes.ParentCanvas());
    step(0.1);
    EXPECT_GT(eyes.eyeCover->sizeDelta().y, 0);
    step(0.5);
    EXPECT_FLOAT_EQ(eyes.eyeCover->sizeDelta().y, 1080);  // 27 steps of 40
    eyes.gameObject()->SetActive(false);
    eyes.gameObject()->SetActive(true);
    stepFrames(1);
    // One frame leaves time for two steps of 40 at the most. A cover that kept its old height
    // would still read 1080.
    EXPECT_LE(eyes.eyeCover->sizeDelta().y, 80);
    EXPECT_EQ(eyes.eyeCover->sizeDelta().x, 1920);
}

// Checks the fade of the photo, then the three parts of the train. Each train part goes on from
// where the previous one stopped, and the play after the third resets the picture.
TEST_F(ChapterOneCutscenes, ThePhotoFadesInAndTheTrainsCarryOnFromPartToPart) {
    auto& photo = Place<S1C6YuPhotoAnimationPanel>("S1C6YuPhotoAnimationPanel");
    photo.Open();
    SecondsToTrigger(photo);
    // The trigger fires as the fade begins, so the alpha has had one step at the most.
    EXPECT_LE(photo.YuScary_PhotoImage->color.a, 0.1f);
    step(1.1);
    // The bound is one-sided because the last step may carry the alpha past 1.
    EXPECT_GE(photo.YuScary_PhotoImage->color.a, 1);

    auto& train = Place<S1C7TrainBoAnimationPanel>("S1C7TrainBoAnimationPanel");
    train.Open();
    engine::RectTransform* picture = train.TrainImage->rectTransform();
    SecondsToTrigger(train);
    EXPECT_EQ(picture->localScale(), (engine::Vector3{0.1f, 0.1f, 0}));
    step(0.5);
    EXPECT_GE(train.TrainImage->color.r, 0.5f);  // emerged
    // Part 1 only brings the train out of the dark; its position stays at the start height of 200.
    EXPECT_FLOAT_EQ(picture->localPosition().y, 200);
    SecondsToTrigger(train);
    step(1);
    // The train sinks in steps of 20 and stops at the first position at or below the halfway
    // height of 0, so it can end past it by less than one step.
    EXPECT_LE(picture->localPosition().y, 0);  // halfway
    EXPECT_GT(picture->localPosition().y, -20);
    SecondsToTrigger(train);
    step(1);
    EXPECT_LE(picture->localPosition().y, -200);
    EXPECT_FLOAT_EQ(picture->localPosition().x, 0);
    SecondsToTrigger(train);  // a third play starts a new cycle: dark and small at the start
    EXPECT_NEAR(train.TrainImage->color.r, 0.05f, 1e-6);  // from black, with its first step taken
    EXPECT_NEAR(train.TrainImage->color.a, 0.1f, 1e-6);
    EXPECT_EQ(picture->localScale(), (engine::Vector3{0.1f, 0.1f, 0}));
    EXPECT_FLOAT_EQ(picture->localPosition().y, 200);
}

// Covers the pan's growing steps and the walker's loop, the latter with the end point moved so
// close to the start that a round takes a few frames.
TEST_F(ChapterOneCutscenes, ThePanAcceleratesAndTheWalkerRestartsFromItsStart) {
    auto& ming = Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel");
    ming.Open();
    SecondsToTrigger(ming);
    step(1);
    SecondsToTrigger(ming);  // the pan: steps of 40, 40.1, 40.2, ... every 0.02 s
    EXPECT_TRUE(ming.MingShadowsobjects->activeSelf());
    std::vector<float> steps;
    float x = ming.MingImage_Background->localPosition().x;
    EXPECT_FLOAT_EQ(x, 1920 - 40);  // the first step is taken at once
    for (int frame = 0; frame < 30; ++frame) {
        stepFrames(1);
        const float now = ming.MingImage_Background->localPosition().x;
        // The pan moves every 0.02 s but a frame lasts 0.005 s, so most frames show no change and
        // are skipped. The 30 frames, 0.15 s, hold more than the four steps needed.
        if (now != x) steps.push_back(x - now);
        x = now;
    }
    ASSERT_GE(steps.size(), 4u);
    // The first step, of 40, was taken before the loop, so the first one recorded is the second,
    // 40.1.
    for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(steps[n], 40 + 0.1 * (n + 1), 1e-3) << "step " << n + 2;
    // 1880 remain after the first step. Even at a steady 40 that is 47 steps, 0.94 s, so two
    // seconds cover the whole pan, after which the shadows are hidden again.
    step(2);
    EXPECT_LT(ming.MingImage_Background->localPosition().x, 0);
    EXPECT_FALSE(ming.MingShadowsobjects->activeSelf());

    auto& walker = Place<S1C3cockroachAnimationPanel>("S1C3cockroachAnimationPanel");
    engine::Transform* roach = walker.Cockroach_Object->transform();
    const engine::Vector3 start = walker.StartPoint->localPosition();
    walker.EndPoint->setLocalPosition(start);  // end equals start: back at the start on every step
    walker.Open();
    SecondsToTrigger(walker);
    step(0.2);
    EXPECT_EQ(roach->localPosition(), start);
    SecondsToTrigger(walker);  // part 2: stopped at the start
    EXPECT_FALSE(walker.Walking());

    const engine::Vector3 end{start.x + 0.1f, start.y + 0.1f, 0};
    walker.EndPoint->setLocalPosition(end);
    // Walking() is already false, but the old routine notices it only at its next step; without
    // this pause the next play would begin while that routine was still alive.
    step(0.05);  // the stopped walk reads its flag and ends
    SecondsToTrigger(walker);
    bool arrived = false, restarted = false;
    for (int frame = 0; frame < 100 && !restarted; ++frame) {
        stepFrames(1);
        // The walker also stands at the start before it moves, so a restart counts only after the
        // arrival was seen. One position can't equal both points, so the restart has to come in a
        // later frame.
        arrived = arrived || roach->localPosition() == end;  // clamped onto the end on both axes
        restarted = arrived && roach->localPosition() == start;
    }
    EXPECT_TRUE(restarted);
    SecondsToTrigger(walker);
    EXPECT_FALSE(walker.Walking());
}

// The lift's first part scrolls the shaft and its second is the jolt; the turning object has a
// single part, so its counter stays at 1.
TEST_F(ChapterOneCutscenes, TheLiftStopsAtItsArrivalAndTheTurnerTurnsItsSteps) {
    auto& lift = Place<LiftAnimation>("LiftAnimation");
    lift.LiftBG->uvRect.y = 0.7f;  // already past the arrival
    lift.Open();
    SecondsToTrigger(lift);
    stepFrames(1);
    // A shaft beyond the arrival is set back onto it and the movement ends, so the lift can't run
    // on past its stop.
    EXPECT_FLOAT_EQ(lift.LiftBG->uvRect.y, LiftAnimation::kArrival);
    EXPECT_FALSE(lift.Moving());
    SecondsToTrigger(lift);
    lift.LiftBG->uvRect.y = 0.1f;
    SecondsToTrigger(lift);
    stepFrames(10);
    // The shaft moves by 0.0005 a frame: ten frames take it from 0.1 to 0.105, far from the
    // arrival, so the jolt that follows has to set the position itself.
    EXPECT_NEAR(lift.LiftBG->uvRect.y, 0.1f + 10 * 0.0005f, 1e-5);
    SecondsToTrigger(lift);  // the jolt always leaves the shaft at the arrival
    EXPECT_FLOAT_EQ(lift.LiftBG->uvRect.y, LiftAnimation::kArrival);
    EXPECT_FALSE(lift.Moving());

    auto& turner = Place<firehydrantanimationPanel>("firehydrantanimationPanel");
    turner.Open();
    SecondsToTrigger(turner);
    step(1);
    // A full turn reads as 360 and not 0, as angles aren't wrapped.
    EXPECT_FLOAT_EQ(turner.firehydrantObject->transform()->localEulerAngles().z, 360);  // 12 x 30
    // With no steps to take, the part still fires its trigger and the angle stays where the
    // previous play left it.
    turner.times = 0;
    SecondsToTrigger(turner);
    step(1);
    EXPECT_FLOAT_EQ(turner.firehydrantObject->transform()->localEulerAngles().z, 360);
}

// A panel with nothing to show must not hold up the story: with the clip or the player absent, the
// trigger still fires within a frame and the log names what is lacking.
TEST_F(ChapterOneCutscenes, AVideoPanelPlaysItsClipOrLogsWhatItLacks) {
    auto& video = Place<VideoClip_AnimationPanel>("VideoClip_AnimationPanel");
    video.Open();
    EXPECT_NEAR(SecondsToTrigger(video), 0, kFrame);
    EXPECT_TRUE(logged("has no clip; nothing plays"));
    video.vp = nullptr;
    EXPECT_NEAR(SecondsToTrigger(video), 0, kFrame);
    EXPECT_TRUE(logged("has no video player; nothing plays"));
}

// Layouts whose motion ends after its first step, or later than usual, still end: no authoring fault.
TEST_F(ChapterOneCutscenes, TrainLayoutsThatEndAfterOneStepOrLaterAreAccepted) {
    // One layout with the number of parts to play before its motion is measured; the check
    // receives the base type and casts to the panel that the same case made.
    struct Case {
        const char* what;
        std::function<AnimationPanel&(CutsceneFixture&)> make;
        int plays;
        std::function<void(AnimationPanel&)> check;  // where the motion stopped
    };
    const auto mingAt = [](AnimationPanel& p) {
        return static_cast<S1C7MingSaveAnimationPanel&>(p).MingImage_Background->localPosition().x;
    };
    const std::vector<Case> cases = {
        {"a train whose end lies above its start comes one step a part",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7TrainBoAnimationPanel>("S1C7TrainBoAnimationPanel");
             // The end, 500, lies above the start at 200 while the train moves down, so it counts
             // as reached after any step. Part 1 doesn't move the train and parts 2 and 3 take one
             // step of 20 each: 200 - 40 = 160.
             p.EndPoint->setLocalPosition({0, 500, 0});
             return p;
         },
         3,
         [](AnimationPanel& p) {
             EXPECT_FLOAT_EQ(
                 static_cast<S1C7TrainBoAnimationPanel&>(p).TrainImage->rectTransform()->localPosition().y,
                 200 - 2 * 20);
         }},
        {"a train run whose end lies above its start takes one step",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel");
             // The same for the run: starting at 100 the train is already below its end, so it
             // stops after one step of its speed.
             p.TrainEndPoint->setLocalPosition({0, 500, 0});
             return p;
         },
         1,
         [](AnimationPanel& p) {
             auto& ming = static_cast<S1C7MingSaveAnimationPanel&>(p);
             EXPECT_FLOAT_EQ(ming.Train->localPosition().y, 100 - ming.traintranslatespeed);
         }},
        {"a pan that starts past its target takes one step",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel");
             // The pan runs towards negative x and its first step is taken before the target is
             // tested, so it ends one step left of -100.
             p.Mingstartpoint->setLocalPosition({-100, 0, 0});
             return p;
         },
         2,
         [mingAt](AnimationPanel& p) {
             EXPECT_FLOAT_EQ(mingAt(p),
                             -100 - static_cast<S1C7MingSaveAnimationPanel&>(p).Cameratranslatespeed);
         }},
        {"a pan without a first step gathers speed and ends",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel");
             // The steps are 0, 0.1, 0.2 and so on, since the gain of 0.1 a step does not depend
             // on the first one. After n steps the way covered is 0.05 n (n - 1), which passes
             // 1920 at n = 197, about 3.9 s.
             p.Cameratranslatespeed = 0;
             return p;
         },
         2, [mingAt](AnimationPanel& p) { EXPECT_LT(mingAt(p), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationPanel& panel = c.make(*this);
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // messages.
        EXPECT_EQ(panel.AuthoringProblems(), std::vector<std::string>{});
        panel.Open();
        for (int play = 0; play < c.plays; ++play) SecondsToTrigger(panel);
        // Longer than the slowest case, the pan that starts from a step of 0 and needs about 3.9
        // s.
        step(10);
        c.check(panel);
        // Two plays mark the cases that reach the pan; the single-play case stops before it, and
        // the cast gives null for the other train panel.
        if (auto* ming = dynamic_cast<S1C7MingSaveAnimationPanel*>(&panel); ming && c.plays == 2) {
            EXPECT_FALSE(ming->MingShadowsobjects->activeSelf()) << "the pan ended";
        }
        engine::Destroy(panel.gameObject());
        stepFrames(1);
    }
}

// Values that would keep a play from ever ending, or parts the news reads unchecked.
TEST_F(ChapterOneCutscenes, ValuesThatWouldNeverEndARefusedWithTheirField) {
    // The problem text is a part of the expected message, enough to identify the field at fault.
    struct Case {
        const char* what;
        std::function<AnimationPanel&(CutsceneFixture&)> make;
        const char* problem;
    };
    // Each case spoils one thing in an otherwise valid panel, so the message can be tied to that
    // field. The panels are never opened.
    const std::vector<Case> cases = {
        {"news with two subtitles", [](CutsceneFixture& f) -> AnimationPanel& { return News(f, 2); },
         "news_content holds 2 subtitle keys"},
        {"news without ticker keys",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& n = News(f, 3);
             n.othernews_content.clear();
             return n;
         },
         "othernews_content gives no headline"},
        {"news without ticker texts",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& n = News(f, 3);
             n.Othernews.clear();
             return n;
         },
         "Othernews gives no ticker text"},
        {"eyes at speed 0",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C6OpenEyesAnimationPanel>("S1C6OpenEyesAnimationPanel");
             // With no growth per step the cover would never reach its full height and the part's
             // trigger would never come.
             p.openingSpeed = 0;
             return p;
         },
         "openingSpeed is 0; it must be above 0"},
        {"door turning backwards",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C6YuiScaryAnimationPanel>("S1C6YuiScaryAnimationPanel");
             p.rotateSpeed = -5;
             return p;
         },
         "rotateSpeed is -5; it must be above 0"},
        {"photo fading out",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C6YuPhotoAnimationPanel>("S1C6YuPhotoAnimationPanel");
             p.speed = -0.1f;
             return p;
         },
         "speed is -0.1; it must be above 0"},
        {"train rising",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7TrainBoAnimationPanel>("S1C7TrainBoAnimationPanel");
             p.translatespeed = 0;
             return p;
         },
         "translatespeed is 0"},
        {"train run that never sinks",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<S1C7MingSaveAnimationPanel>("S1C7MingSaveAnimationPanel");
             // Refused because the end lies below the start here; with the end above it the run
             // stops after one step at whatever speed.
             p.traintranslatespeed = 0;
             return p;
         },
         "traintranslatespeed is 0 and TrainEndPoint lies below"},
        {"shift without speed",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<HorizontalShiftBG_AnimationPanel>("HorizontalShiftBG_AnimationPanel");
             // Filled in so that the speed remains the only fault reported; the next case does the
             // same for the width.
             p.sceneContent = p.Background;
             p.shiftSpeed = 0;
             return p;
         },
         "shiftSpeed is 0"},
        {"shift of zero width",
         [](CutsceneFixture& f) -> AnimationPanel& {
             auto& p = f.Place<HorizontalShiftBG_AnimationPanel>("HorizontalShiftBG_AnimationPanel");
             p.sceneContent = p.Background;
             p.gameObject()->rectTransform()->setSizeDelta({0, 1080});
             return p;
         },
         "the panel's rectangle has no width left of its pivot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = c.make(*this).AuthoringProblems();
        // Ends the test unless there is exactly one problem, because front() below needs an
        // element; the message guards against the empty list for the same reason.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
    // The counterpart to the news cases above: three subtitles, the fewest accepted, with the
    // ticker left as it was placed give no problem.
    EXPECT_TRUE(News(*this, 3).AuthoringProblems().empty());
}

}  // namespace
}  // namespace panels_test
