// Branch 12's roof as the autoplay driver plays it: the chase and the quick-time event in every
// language, and a game saved in the middle of either, dropped and restored from its files.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/HorizontalRunGame.h"
#include "panels/puzzles/QTEPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/AnimationPanel.h"
#include "tests/support/HostFixture.h"

namespace {

class RoofScenarioTest : public MainSceneFixture {
protected:
    // The roof's quick-time event (puzzle panel 1) and the chase's cut-scene (panel 5).
    QTEPanel* qte() const {
        return dynamic_cast<QTEPanel*>(host->current_chapter()->organPanels.at(1).get());
    }
    AnimationPanel* chasePanel() const { return host->current_chapter()->animationPanels.at(5).get(); }
    HorizontalRunGame* chase() const {
        return chasePanel()->gameObject()->GetComponentInChildren<HorizontalRunGame>(true);
    }

    // Plays on, action by action, until `reached` holds; false when the run stopped first.
    bool playUntil(const std::function<bool()>& reached, int maxSteps = 400) {
        Autoplay player([this] { stepFrames(1); }, transcript);
        for (int step = 0; step < maxSteps; ++step) {
            if (reached()) return true;
            if (player.Step()) return reached();
        }
        return false;
    }
    Autoplay::Result playToTheEnd() {
        Autoplay player([this] { stepFrames(1); }, transcript);
        return player.Run(400);
    }
    // Put away as a device does, then the world is dropped and rebuilt from the files alone.
    void saveAndRestore() {
        engine().setApplicationFocus(false);
        RestoreFromTheFiles();
    }

    std::ostringstream transcript;
};

TEST_F(RoofScenarioTest, TheChaseAndTheQuickTimeEventAreWonInEveryLanguage) {
    for (const Language language : {Language::en, Language::zh_cn, Language::zh_tw}) {
        SCOPED_TRACE(std::string(LanguageFolder(language)));
        NewGame(language);
        transcript.str({});
        Enter(12);
        ASSERT_TRUE(playUntil([this] { return chase()->started(); }));
        EXPECT_EQ(chase()->hudObject->activeSelf(), false);
        const Autoplay::Result result = playToTheEnd();
        const std::string text = transcript.str();
        EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
        // After the roof the detective's story reward is watched for (a video of each run).
        for (const char* mark : {"[chase] escaped", "[qte] cleared", "[trigger] 1207",
                                 "[tap] OK: watch the video", "[trigger] 1271", "[trigger] 1299"})
            EXPECT_NE(text.find(mark), std::string::npos) << mark << "\n" << text;
        EXPECT_EQ(chase()->hudText->text, Common_Valuable::GetTextByKey("RunGame_Escaped"));
        EXPECT_NE(chase()->hudText->text, "RunGame_Escaped");
    }
}

// Saved in the middle of the chase: the cut-scene comes back with a new chase, introduction first,
// which is run to the escape again.
TEST_F(RoofScenarioTest, AGameSavedMidChaseRunsTheChaseAgain) {
    Enter(12);
    ASSERT_TRUE(playUntil([this] { return chase()->started() && chase()->runner->duration < 15; }))
        << transcript.str();
    saveAndRestore();
    stepFrames(1);  // the new chase's first frame
    ASSERT_TRUE(chasePanel()->IsOpen());
    HorizontalRunGame* again = chase();
    EXPECT_FALSE(again->started());
    EXPECT_EQ(again->hudText->text, Common_Valuable::GetTextByKey("RunGame_Intro_1"));
    EXPECT_FLOAT_EQ(again->runner->duration, 20);
    transcript.str({});
    const Autoplay::Result result = playToTheEnd();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << transcript.str();
    EXPECT_NE(transcript.str().find("[chase] escaped"), std::string::npos) << transcript.str();
    EXPECT_NE(transcript.str().find("[qte] cleared"), std::string::npos) << transcript.str();
}

// Saved in the middle of the quick-time event: the panel comes back idle, the story starts the
// sequence again from its start, and it is cleared.
TEST_F(RoofScenarioTest, AGameSavedMidQuickTimeEventStartsItAgainAndClearsIt) {
    Enter(12);
    ASSERT_TRUE(playUntil([this] { return qte()->qteing && qte()->clicked_no == 2; })) << transcript.str();
    saveAndRestore();
    QTEPanel* panel = qte();
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_FALSE(panel->qteing) << "reopened idle";
    // No line shows since the restore: the dialogue box lets taps through to every target's place.
    for (const auto& target : panel->QTEButtonArray) {
        const engine::GameObject& holder = *target->gameObject()->parent();
        EXPECT_TRUE(
            engine::PointerGesture::Lands(*panel->gameObject(), engine::PointerGesture::CentreOf(holder)))
            << holder.name;
    }
    ASSERT_TRUE(runUntil([panel] { return panel->qteing; }, 1));
    EXPECT_EQ(panel->hp, panel->defaultHP);
    EXPECT_EQ(panel->clicked_no, 0);
    EXPECT_LT(panel->tempTime, 0.2f);
    transcript.str({});
    const Autoplay::Result result = playToTheEnd();
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    EXPECT_NE(text.find("[qte] cleared"), std::string::npos) << text;
    EXPECT_EQ(text.find("[chase]"), std::string::npos) << "the chase is not run again\n" << text;
}

}  // namespace
