// The demo's chapter 2 (branch 21) on the Main scene: the player gathers the storeroom's weapons,
// opens the caretaker's door and plays the final fight as the autoplay driver taps it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "foundation/Save_Load.h"
#include "gameplay/LastFightPanel.h"
#include "gameplay/autoplay/Autoplay.h"
#include "story/ChapterSceneGroup.h"
#include "tests/gameplay/HostFixture.h"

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
    EXPECT_NE(result.why.find("trigger kind 5 "), std::string::npos) << result.why;
    LastFightPanel* panel = fight();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->damage, (std::vector<float>{30, 25, 25, 20})) << "the first four weapons in list order";
    EXPECT_FLOAT_EQ(panel->enemyHpLeft, 0);
    EXPECT_EQ(panel->GetAnimationPart(), 9);
    EXPECT_NE(text.find("He falls and does not move."), std::string::npos) << text;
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
    EXPECT_NE(transcript.str().find("He falls and does not move."), std::string::npos) << transcript.str();
    EXPECT_EQ(result.stop, Autoplay::Stop::BranchEnd) << result.why;
}

}  // namespace
