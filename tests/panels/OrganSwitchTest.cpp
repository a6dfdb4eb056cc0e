// The kind-less puzzle switch by hotspot id on the demo chapter's room view.
#include <gtest/gtest.h>

#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/HostFixture.h"

namespace {

class OrganSwitchTest : public MainSceneFixture {};

TEST_F(OrganSwitchTest, ClicksTheHotspotOrClosesItsPuzzleAndLogsWhatIsNoHotspot) {
    Enter(11);
    GamePlay_SceneChange_Manager::Share()->Change_GamePlayScene(1);
    ASSERT_TRUE(runUntil([] { return !GamePlay_SceneChange_Manager::Share()->sceneChange; }, 10));
    OrganPanel& keypad = *host->current_chapter()->organPanels.at(0);
    auto* story = GamePlay_StorySceneHandler::Share();

    story->OrganPanelOnOffSwitch("1_2_05;0");  // the keypad hotspot's click
    EXPECT_TRUE(logged("organ id : 1_2_05"));
    EXPECT_TRUE(logged("On off : 0"));
    EXPECT_TRUE(keypad.IsOpen());
    story->OrganPanelOnOffSwitch("1_2_05;1");
    EXPECT_FALSE(keypad.IsOpen());

    story->OrganPanelOnOffSwitch("1_2_01;1");  // the desk
    EXPECT_TRUE(logged("OrganPanelOnOffSwitch: '1_2_01' is not a puzzle hotspot with a panel"));
    story->OrganPanelOnOffSwitch("1_2_99;1");
    EXPECT_TRUE(logged("OrganPanelOnOffSwitch: the current view has no object '1_2_99'"));
}

}  // namespace
