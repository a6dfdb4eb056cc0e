#include <gtest/gtest.h>

#include <memory>

#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/Save_Load.h"
#include "tests/support/HostFixture.h"

namespace {

class HostLifeCycleTest : public MainSceneFixture {};

TEST_F(HostLifeCycleTest, LeavingForTheBranchChartForgetsTheBranchAndSaves) {
    Enter(11);
    Common_Valuable::forkIndex = 1;
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    host->LoadTitleScene(true);
    EXPECT_EQ(Common_Valuable::choose_branch_id, -1);
    EXPECT_TRUE(Common_Valuable::loadCurrentBranchChart);
    EXPECT_EQ(Common_Valuable::forkIndex, 0);
    EXPECT_EQ(GamePlay_Manager::Share(), host);  // found again: the cached hosts were forgotten
    stepFrames(3);
    EXPECT_TRUE(Save_Load::have_saved_data());
}

TEST_F(HostLifeCycleTest, PausingSavesAlsoInASideStory) {
    Enter(11);
    Common_Valuable::ISsidestory = true;
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    engine().setApplicationPause(false);
    EXPECT_FALSE(Save_Load::have_saved_data());
    engine().setApplicationPause(true);
    EXPECT_TRUE(Save_Load::have_saved_data());
}

TEST_F(HostLifeCycleTest, TheChapterStartEventGoesToTheAnalyticsService) {
    auto analytics = std::make_shared<engine::ScriptedAnalytics>();
    engine::Services::setAnalytics(analytics);
    Enter(11);
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.front().name, "S1C1Start");
    EXPECT_FALSE(analytics->events.front().timed);
}

}  // namespace
