// The hint memo in the gameplay scene as shipped: built per branch at each start, kept through an
// ending's revival, rebuilt on restore; its groups expand with an analytics event.
#include <gtest/gtest.h>

#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "progression/Season2TipsPanel.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/HostFixture.h"

namespace {

// Drives the hint memo through its host: entering a branch builds the groups, the tips button
// opens the panel, its finish button closes it, and a new chapter start either keeps or rebuilds
// the groups. The helpers look the panel up through the host on each call, so they follow whatever
// memo the host holds at that moment. References taken to a group hold only until the next
// rebuild, which is why the tests that cross one use an engine reference instead.
class TipsMemoTest : public MainSceneFixture {
protected:
    Season2TipsPanel* memo() const {
        // The host holds the panel under a more general type, so the cast also checks which kind
        // of memo the scene placed. A failed cast is reported and null is still returned, since a
        // helper with a return value cannot use an assertion.
        auto* panel = dynamic_cast<Season2TipsPanel*>(host->TipsMemo_Panel.get());
        EXPECT_NE(panel, nullptr) << "Main places the memo";
        return panel;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> texts;
        // References to groups already destroyed are skipped, so the result can be shorter than
        // the list.
        for (const auto& group : memo()->panelObjectList)
            if (group) texts.push_back(group->TipsTitle_Text->text);
        return texts;
    }
};

TEST_F(TipsMemoTest, ABranchWithoutEntriesHasAnEmptyMemo) {
    Enter(0);
    EXPECT_TRUE(memo()->panelObjectList.empty());
    host->AdsGetTipsButton_OnClick();
    EXPECT_TRUE(memo()->IsOpen());
}

TEST_F(TipsMemoTest, TwoEntriesGiveTwoCollapsedGroupsInOrderThatExpandWithTheirHintsAndAnEvent) {
    Enter(11);
    // The recorder goes in after the branch has been entered, so events from the start are not in
    // it and the full list can be compared with the single event of the expansion.
    auto analytics = std::make_shared<engine::ScriptedAnalytics>();
    engine::Services::setAnalytics(analytics);
    EXPECT_EQ(titles(), (std::vector<std::string>{"The room", "The photo"}));
    Season2TipsPanelObject& room = *memo()->panelObjectList[0];
    ASSERT_EQ(room.contents.size(), 2u);
    for (const auto& row : room.contents) {
        EXPECT_FALSE(row->gameObject()->activeSelf()) << "collapsed";
        EXPECT_FALSE(row->locking) << "every row is open";
    }
    EXPECT_FALSE(room.TipsTitle_Button->enabled()) << "built while closed: no tap reaches it";
    host->AdsGetTipsButton_OnClick();
    ASSERT_TRUE(memo()->IsOpen());
    EXPECT_TRUE(room.TipsTitle_Button->enabled());
    EXPECT_EQ(host->currentUI.get(), memo());
    room.TipsTitle_Button->onClick.Invoke();
    stepFrames(4);  // the relayout, one group a frame
    EXPECT_TRUE(room.showing);
    EXPECT_EQ(room.contents[0]->tipscontent->text, "There is something on the noticeboard.");
    EXPECT_EQ(room.contents[1]->tipscontent->text, "The desk drawer holds a key.");
    EXPECT_TRUE(room.contents[1]->gameObject()->activeSelf());
    EXPECT_TRUE(room.contents[1]->tipscontent->enabled()) << "shown while the memo is open";
    EXPECT_EQ(analytics->eventNames(), std::vector<std::string>{"SelectTipsc1b11t101"});
    // The same button toggles the group: the second press hides the rows at once, with no frame
    // needed in between.
    room.TipsTitle_Button->onClick.Invoke();
    EXPECT_FALSE(room.contents[0]->gameObject()->activeSelf());
    memo()->FinishButton_OnClick();
    EXPECT_FALSE(memo()->IsOpen());
    EXPECT_EQ(host->currentUI.get(), nullptr) << "the slot handed back";
}

TEST_F(TipsMemoTest, OnlyTheFirstOpeningAfterABuildScrollsToTheTop) {
    Enter(11);
    engine::ScrollRect& scroll = *memo()->sr;
    // The list is moved away from its starting place before each opening, so that a scroll by the
    // panel itself would show.
    scroll.setVerticalNormalizedPosition(0);
    host->AdsGetTipsButton_OnClick();
    EXPECT_TRUE(memo()->firstShow);
    memo()->FinishButton_OnClick();
    scroll.setVerticalNormalizedPosition(0);
    // The position is read back rather than taken to be 0, so the comparison holds whatever value
    // the setter really stored.
    const float scrolled = scroll.verticalNormalizedPosition();
    host->AdsGetTipsButton_OnClick();
    EXPECT_EQ(scroll.verticalNormalizedPosition(), scrolled) << "left where the player scrolled";
    // A new start clears the flag that the first opening set, so the next opening counts as a
    // first one again.
    host->StartNewChapter();
    EXPECT_FALSE(memo()->firstShow);
}

TEST_F(TipsMemoTest, AnEndingsRevivalKeepsTheGroupsTheNextStartRebuildsAndARestoreHasThem) {
    Enter(11);
    // An engine reference turns false once its object is destroyed, which lets the test tell a
    // kept group from a rebuilt one with the same title.
    const engine::Ref<Season2TipsPanelObject> first = memo()->panelObjectList.at(0);
    GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1143");  // the game over's ending
    stepFrames(2);
    EXPECT_TRUE(memo()->reviveMode);
    // The revive mode covers one start only: this call keeps the groups and clears the flag, so
    // the following call rebuilds them.
    host->StartNewChapter();  // the revival's restart
    ASSERT_EQ(memo()->panelObjectList.size(), 2u);
    EXPECT_EQ(memo()->panelObjectList[0].get(), first.get());
    EXPECT_FALSE(memo()->reviveMode);
    host->StartNewChapter();
    // Destroyed groups are gone only after a frame has run, so the old reference is tested after
    // it.
    stepFrames(1);
    EXPECT_FALSE(first) << "rebuilt";
    EXPECT_EQ(titles(), (std::vector<std::string>{"The room", "The photo"}));

    RestoreFromTheFiles();
    EXPECT_EQ(titles(), (std::vector<std::string>{"The room", "The photo"}));
}

}  // namespace
