/*
 * Follows the gameplay host on branch 11 through its life: the analytics event on entry, the save
 * on an application pause, the state left behind on the way to the branch chart, and the roles
 * other code finds it by. Each test enters the branch itself, because the analytics double must be
 * in place before that. The save tests delete the file first, so a file found later was written by
 * the step being tested.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "foundation/Save_Load.h"
#include "progression/ActiveSceneManager.h"
#include "story/StoryHost.h"
#include "story/host/ChapterHost.h"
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
    // The values above must have changed within the call; the save is given three frames to
    // appear.
    stepFrames(3);
    EXPECT_TRUE(Save_Load::have_saved_data());
}

// The panels and the title reach the host only through its roles: they must go with it, so a caller
// after the scene is gone skips instead of calling a destroyed host.
TEST_F(HostLifeCycleTest, TheHostIsEveryRoleWhileItLivesAndNoneOnceDestroyed) {
    Enter(11);
    StoryHost* story = host;
    EXPECT_EQ(StoryHost::Get(), story);
    EXPECT_EQ(ChapterHost::Play(), story);
    EXPECT_EQ(ChapterHost::Media(), story);
    EXPECT_EQ(ChapterHost::Camera(), story);
    EXPECT_EQ(ChapterHost::Bag(), story);
    EXPECT_EQ(ChapterHost::Hud(), story);
    EXPECT_EQ(ChapterHost::Panels(), story);
    EXPECT_EQ(ChapterHost::Requests(), story);
    // This getter is compared through another type than the roles above, so the host is converted
    // to it first.
    EXPECT_EQ(ChapterHost::SceneRequests(), static_cast<HostRequests*>(host));
    EXPECT_EQ(ActiveSceneManager::musicSource(), host->Music_AudioSource.get());

    // A frame passes before the getters are read, so the destruction can take effect. From here on
    // host and story point to a destroyed object and must not be used.
    engine::Destroy(host->gameObject());
    stepFrames(1);
    EXPECT_EQ(StoryHost::Get(), nullptr);
    EXPECT_EQ(ChapterHost::Media(), nullptr);
    EXPECT_EQ(ChapterHost::SceneRequests(), nullptr);
    EXPECT_EQ(ActiveSceneManager::musicSource(), nullptr);
    EXPECT_EQ(ActiveSceneManager::currentUI(), nullptr);
}

TEST_F(HostLifeCycleTest, PausingSavesAlsoInASideStory) {
    Enter(11);
    Common_Valuable::ISsidestory = true;
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    // The resume notification must write nothing; otherwise the file found after the pause would
    // prove nothing.
    engine().setApplicationPause(false);
    EXPECT_FALSE(Save_Load::have_saved_data());
    engine().setApplicationPause(true);
    EXPECT_TRUE(Save_Load::have_saved_data());
}

TEST_F(HostLifeCycleTest, TheChapterStartEventGoesToTheAnalyticsService) {
    auto analytics = std::make_shared<engine::ScriptedAnalytics>();
    engine::Services::setAnalytics(analytics);
    Enter(11);
    // Calling front() on an empty list is undefined, so the test stops here if no event came.
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.front().name, "S1C1Start");
    EXPECT_FALSE(analytics->events.front().timed);
}

}  // namespace
