// The cut-scene base on the virtual clock: a play and the resume of a saved one on a two-part panel,
// a part ended by the panel's deactivation, the background fit.
#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "tests/panels/PanelFixture.h"

namespace panels_test {
namespace {

// Plays run as coroutines of the story object, not of the panel, so switching the panel off does
// not by itself stop a play that waits for it.
class AnimationPanelTest : public PanelFixture {
protected:
    TwoPartPanel& panel() { return *cutscenes[0]; }
    void play(std::string trigger) { story->StartCoroutine(panel().Play(std::move(trigger))); }
    void resume(int part, std::string trigger) {
        story->StartCoroutine(panel().PlayByLoadGame(part, std::move(trigger)));
    }
};

// Nothing has fired at 0.75 s and the trigger has at 1.25 s, so a part's length lies in between.
// The second play shows part 2, and the counter goes back to 1 because the panel has two parts.
TEST_F(AnimationPanelTest, PlayShowsTheNextPartThenFiresItsTriggerAndWrapsAfterTheLast) {
    panel().Open();
    play("5");
    EXPECT_TRUE(panel().IsPlaying());
    step(0.75);
    EXPECT_TRUE(Ran().empty());
    step(0.5);
    EXPECT_EQ(Ran(), std::vector<std::string>{"r5"});
    EXPECT_FALSE(panel().IsPlaying());
    play("6");
    step(1.25);
    EXPECT_EQ(panel().ended, (std::vector<int>{1, 2}));
    EXPECT_EQ(panel().GetAnimationPart(), 1);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"r5", "r6"}));
}

// No time is stepped: the trigger has to fire within the call that starts the routine. The counter
// is set to 2 first so that the reset to 1 can be seen.
TEST_F(AnimationPanelTest, ResumeWithPartZeroOnlyResetsTheCounterAndFiresAtOnce) {
    panel().SetPart(2);
    panel().Open();
    resume(0, "5");
    EXPECT_EQ(panel().GetAnimationPart(), 1);
    EXPECT_TRUE(panel().started.empty());
    EXPECT_EQ(Ran(), std::vector<std::string>{"r5"});
}

TEST_F(AnimationPanelTest, ResumeReplaysTheSavedPartFromItsStartThenFiresTheSavedTrigger) {
    panel().Open();
    resume(2, "6");
    // The part begins in the starting call, before any frame. The two steps below then show that
    // it runs its full length again.
    EXPECT_EQ(panel().started, std::vector<int>{2});
    step(0.75);
    EXPECT_TRUE(Ran().empty());
    step(0.5);
    EXPECT_EQ(Ran(), std::vector<std::string>{"r6"});
    EXPECT_EQ(panel().GetAnimationPart(), 1);  // the last part wrapped
}

TEST_F(AnimationPanelTest, APartEndedByThePanelsDeactivationNeverFiresItsTrigger) {
    panel().Open();
    play("5");
    // Half a second is inside the part; the two seconds after the deactivation would be enough to
    // finish it.
    step(0.5);
    panel().gameObject()->SetActive(false);
    step(2);
    EXPECT_TRUE(panel().ended.empty());
    EXPECT_TRUE(Ran().empty());
    EXPECT_FALSE(panel().IsPlaying());
    EXPECT_EQ(engine().routines().countOf(*story), 0u);  // the play itself ended too

    // A panel destroyed mid-part leaves the waiting play harmless.
    TwoPartPanel& other = *cutscenes[1];
    // The play belongs to the story and outlives this panel, so it must notice the loss without
    // firing its trigger.
    other.Open();
    story->StartCoroutine(other.Play("6"));
    engine::Destroy(other.gameObject());
    step(2);
    EXPECT_TRUE(Ran().empty());
}

// Open() is left out on purpose. Two seconds are longer than a part, so a late start would show up
// too.
TEST_F(AnimationPanelTest, APlayOnAnInactivePanelShowsAndFiresNothing) {
    play("5");
    step(2);
    EXPECT_TRUE(panel().started.empty());
    EXPECT_TRUE(Ran().empty());
    EXPECT_TRUE(logged("is not active; the routine does not start"));
}

// Checks the live state and the saved one, since setting the field alone would not write the save.
TEST_F(AnimationPanelTest, AnimationPartSaveRecordsTheCounterAndWritesTheSave) {
    panel().SetPart(2);
    panel().AnimationPartSave();
    EXPECT_EQ(state().currentTriggerAnimationPanelShowingpart, 2);
    EXPECT_EQ(saved().currentTriggerAnimationPanelShowingpart, 2);
}

TEST_F(AnimationPanelTest, ScaleContentFitsTheBackgroundToTheCanvasAtLeast1920Wide) {
    auto* background = engine::GameObject::Create("Background")->UseRectTransform();
    background->setSizeDelta({960, 540});
    panel().Background = background;

    // No scene-change manager, then a zero-width background: logged, the scale stays.
    panel().Scale_Content();
    EXPECT_TRUE(logged("has no gameplay canvas to fit to; the scale stays"));
    auto* switcher = engine::GameObject::Create("Switcher")->AddComponent<GamePlay_SceneChange_Manager>();
    auto* canvas = engine::GameObject::Create("Canvas")->UseRectTransform();
    switcher->CanvasRectTransform = canvas;
    canvas->setSizeDelta({1280, 720});
    // The width is the divisor of the scale, so zero has to be turned away before the division.
    background->setSizeDelta({0, 540});
    panel().Scale_Content();
    EXPECT_TRUE(logged("has no width; the scale stays"));
    EXPECT_EQ(background->localScale(), engine::Vector3::one());

    background->setSizeDelta({960, 540});
    panel().Scale_Content();  // 1280 counts as 1920
    // 1280 is raised to 1920, and 1920 / 960 = 2. The wider canvas below is used as it is: 2880 /
    // 960 = 3.
    EXPECT_FLOAT_EQ(panel().scale_rate, 2.0f);
    EXPECT_EQ(background->localScale(), (engine::Vector3{2, 2, 0}));
    canvas->setSizeDelta({2880, 1080});
    panel().Scale_Content();
    EXPECT_FLOAT_EQ(panel().scale_rate, 3.0f);
}

}  // namespace
}  // namespace panels_test
