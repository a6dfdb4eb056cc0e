// The demo's chapter 2 (branch 21) on the Main scene: the player gathers the storeroom's weapons,
// opens the caretaker's door and plays the final fight as the autoplay driver taps it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/Save_Load.h"
#include "gameplay/LastFightPanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/HostFixture.h"

namespace {

class FinalFightScenarioTest : public MainSceneFixture {
protected:
    Autoplay::Result play(int maxSteps) {
        Autoplay player([this] { stepFrames(1); }, transcript);
        return player.Run(maxSteps);
    }
    LastFightPanel* fight() const {
        return dynamic_cast<LastFightPanel*>(host->current_chapter()->animationPanels.at(0).get());
    }
    std::ostringstream transcript;
};

TEST_F(FinalFightScenarioTest, FiveWeaponsWinTheFightAndReachTheChapterEnd) {
    Enter(21);
    const Autoplay::Result result = play(4000);
    const std::string text = transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why << "\n" << text;
    EXPECT_NE(result.why.find("CHAPTER END : "), std::string::npos) << result.why;
    LastFightPanel* panel = fight();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->damage, (std::vector<float>{30, 25, 25, 20})) << "the first four weapons in list order";
    EXPECT_FLOAT_EQ(panel->enemyHpLeft, 0);
    EXPECT_EQ(panel->GetAnimationPart(), 9);
    EXPECT_FALSE(panel->IsOpen()) << "the victory's chat closed the fight";
    // ... and opened the staff list, which a resumed game scrolls again.
    EXPECT_EQ(Common_Valuable::CurrentAnimationPanelNumber(), 1);
    EXPECT_EQ(Common_Valuable::CurrentAnimationPanelShowingPart(), 1);
    // The answer to the voice picks the opening, the lamp in the bag the victory, this run's
    // favourability the friend's last line.
    EXPECT_NE(text.find("[answer 1] Keep quiet"), std::string::npos) << text;
    EXPECT_NE(text.find("The door creaks open."), std::string::npos) << text;
    EXPECT_NE(text.find("In the lamp's light he falls and does not move."), std::string::npos) << text;
    EXPECT_NE(text.find("You did it... Come home."), std::string::npos) << text;
}

TEST_F(FinalFightScenarioTest, OneWeaponLosesTheFightAndEndsTheGame) {
    Enter(21);
    GamePlayScene* storeroom = host->current_chapter()->Scenes.at(0).get();
    {
        // The player takes the first weapon and goes straight for the door.
        Autoplay player([this] { stepFrames(1); }, transcript);
        player.stopRequested = [storeroom] { return !storeroom->FindSceneObjectWithID("2_1_01")->IsShown(); };
        ASSERT_EQ(player.Run(400).stop, Autoplay::Stop::Interrupted) << transcript.str();
    }
    stepFrames(30);
    storeroom->FindSceneObjectWithID("2_1_06")->onClickButton->Press();
    const Autoplay::Result result = play(400);
    EXPECT_EQ(result.stop, Autoplay::Stop::Ending) << result.why << "\n" << transcript.str();
    EXPECT_NE(result.why.find("ENDING : 5"), std::string::npos) << result.why;
    EXPECT_EQ(fight()->damage, std::vector<float>{30});
    EXPECT_TRUE(logged("FAIL POINT 2"));
}

TEST_F(FinalFightScenarioTest, AGameResumedAtTheVictoryFiresItAgain) {
    Enter(21);
    {
        // Stopped once the fight saved its outcome, before the victory's chat has been read.
        Autoplay player([this] { stepFrames(1); }, transcript);
        player.stopRequested = [] { return Common_Valuable::CurrentAnimationPanelShowingPart() == 9; };
        ASSERT_EQ(player.Run(4000).stop, Autoplay::Stop::Interrupted) << transcript.str();
    }
    RestoreFromTheFiles();
    engine::Log::clear();
    transcript.str({});
    const Autoplay::Result result = play(4000);
    EXPECT_NE(transcript.str().find("he falls and does not move."), std::string::npos) << transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why;
}

}  // namespace
