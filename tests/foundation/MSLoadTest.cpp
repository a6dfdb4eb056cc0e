/*
 * Checks the panel that lists stored milestones and continues the game from one. Tests first store
 * milestones from the running game's state, then build the panel, which reads them when it first
 * runs, and press its slots. ContinueGame is replaced by a recorder, so a load shows up as a story
 * and chapter pair in place of a scene change.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/MSLoad.h"
#include "foundation/Save_Load.h"
#include "tests/foundation/MessageBoxTestFixture.h"

namespace {

class MSLoadPanel : public DialogFixture {
protected:
    // The empty name makes the base build just the canvas, leaving time to store milestones before
    // the panel lists them.
    MSLoadPanel() : DialogFixture("") {}

    // Stores the running game as milestone `number` at that chapter, branch and scene.
    static void milestone(int number, int chapter, int branch, int scene) {
        auto& state = Common_Valuable::ply_cur_GPState();
        state.current_chapter_no = chapter;
        state.current_branch_no = branch;
        state.location_scene_no = scene;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Save_Load::SaveMileStone(number));
    }

    MSLoad* buildPanel() {
        auto* panel = build("MSLoad")->GetComponent<MSLoad>();  // lists the milestones when it first runs
        panel->ContinueGame = [this](int story, int chapter) { continued.emplace_back(story, chapter); };
        return panel;
    }

    static std::vector<std::string> labels(const MSLoad& panel) {
        std::vector<std::string> out;
        for (const auto& button : panel.msButtons)
            out.push_back(button->GetComponentInChildren<engine::Text>()->text);
        return out;
    }

    std::vector<std::pair<int, int>> continued;
};

TEST_F(MSLoadPanel, ListsTheMilestonesAndLoadsOneIntoTheGame) {
    milestone(1, 1, 11, 0);
    milestone(2, 2, 21, 3);
    // Differs from both milestones, so the 2 found after the press must come from the stored one.
    Common_Valuable::ply_cur_GPState().current_chapter_no = 5;
    MSLoad* panel = buildPanel();
    ASSERT_EQ(panel->msButtons.size(), 5u);
    // Labels count scenes from one: chapter 2 with scene 3 reads "C2S4".
    EXPECT_EQ(labels(*panel), (std::vector<std::string>{"C1S1", "C2S4", "EMPTY", "EMPTY", "EMPTY"}));

    EXPECT_TRUE(input.click("Canvas/MSLoad(Clone)/MS3"));
    EXPECT_TRUE(continued.empty()) << "an empty slot loads nothing";

    EXPECT_TRUE(input.click("Canvas/MSLoad(Clone)/MS2"));
    // The log counts slots from zero, so button MS2 is milestone 1.
    EXPECT_TRUE(support::EngineHarness::logged("Loading milestone: 1"));
    EXPECT_EQ(Common_Valuable::game().ply_cur_plystate.current_chapter_no, 2);
    EXPECT_EQ(Common_Valuable::choose_branch_id, 21);
    EXPECT_EQ(continued, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Emptied first, so that the entry checked below can only come from Load.
    Save_Load::savedGame.clear();
    Save_Load::Load();
    EXPECT_EQ(Save_Load::savedGame.front().ply_cur_plystate.location_scene_no, 3)
        << "the loaded milestone was saved";
}

TEST_F(MSLoadPanel, ResetEmptiesEverySlot) {
    milestone(1, 1, 11, 0);
    MSLoad* panel = buildPanel();
    EXPECT_TRUE(input.click("Canvas/MSLoad(Clone)/Reset"));
    EXPECT_EQ(labels(*panel), std::vector<std::string>(5, "EMPTY"));
    EXPECT_TRUE(input.click("Canvas/MSLoad(Clone)/MS1"));
    EXPECT_TRUE(continued.empty());
    // Loads the list again to show that the reset reached the stored milestones and not just the
    // labels.
    Save_Load::LoadMileStone();
    EXPECT_TRUE(Save_Load::savedMileStone.empty());
}

}  // namespace
