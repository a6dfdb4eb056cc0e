// The story kinds that change and keep what a branch run carries (favourability 4, wallet 57,
// milestone 27, checkpoint 32, fork 63) and the ending kind 6, on the Main scene of branch 11
// without an account; and the 32-bit extremes in the kinds that compute with their numbers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/ui/Text.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/MessageBox.h"
#include "gameplay/GameOverEndMessagePanel.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/EndKinds.h"
#include "tests/support/HostFixture.h"

namespace {

using Kind = StoryTriggerType;
using Points = std::map<std::string, std::int32_t>;

class BranchRunKindsTest : public MainSceneFixture {
protected:
    void SetUp() override {
        Enter(11);
        story = GamePlay_StorySceneHandler::Share();
        box = Chat::Share()->chat_ui.get();
        ASSERT_NE(box, nullptr);
    }

    bool Run(Kind kind, std::string_view content) {
        return story->HandlerSwitcher(static_cast<int>(kind), content, -1);
    }
    // What the file holds now, read back as a restart would.
    static Game OnFile() {
        Save_Load::savedGame.clear();
        Save_Load::Load();
        return Save_Load::savedGame.at(0);
    }

    GamePlay_StorySceneHandler* story = nullptr;
    Chat_UI* box = nullptr;
};

TEST_F(BranchRunKindsTest, FavourabilityModesSetAddOrCompareAndShowOnlyAChange) {
    struct Case {
        const char* content;
        Points before, after;
        bool effect;
    };
    const Case cases[] = {
        {"2;0;5", {{"2", 5}}, {{"2", 5}}, false},            // equal: no effect
        {"2;0;7", {{"2", 5}}, {{"2", 7}}, true},             // higher
        {"2;0;3", {{"2", 5}}, {{"2", 3}}, true},             // lower
        {"3;0;4", {{"1", 0}}, {{"1", 0}, {"3", 4}}, false},  // a new entry comes without an effect
        {"2;1;0", {{"2", 5}}, {{"2", 5}}, false},            // adds nothing
        {"2;1;-5", {{"2", 5}}, {{"2", 0}}, true},
        {"4;1;2", {}, {{"4", 2}}, true},
        {"2;2;9", {{"2", 5}}, {{"2", 9}}, false},
        {"2;3;9", {{"2", 5}}, {{"2", 5}}, false},  // no such mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Common_Valuable::CurrentChapFav() = c.before;
        box->emotionshowing = false;
        EXPECT_TRUE(Run(Kind::ChangeFavorability, c.content));
        EXPECT_EQ(Common_Valuable::CurrentChapFav(), c.after);
        EXPECT_EQ(box->emotionshowing, c.effect);
        step(3.0);  // the mark fades before the next case
    }
    Common_Valuable::CurrentChapFav() = {{"2", 5}};
    EXPECT_FALSE(Run(Kind::ChangeFavorability, "2;x;1"));
    EXPECT_FALSE(Run(Kind::ChangeFavorability, "2;1"));
    EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Points{{"2", 5}}));
}

// A number whose use would leave the 32-bit range is refused as malformed, before anything changes;
// the same extremes where nothing overflows take the kind's usual way.
TEST_F(BranchRunKindsTest, ExtremeNumbersAreRefusedWhereTheKindWouldOverflow) {
    struct Case {
        const char* what;
        Kind kind;
        const char* content;
        Points fav;  // favourability before
        bool refused;
        std::function<void()> check;  // what stands afterwards
    };
    const int viewBefore = Common_Valuable::ply_cur_GPState().location_scene_no;
    const auto viewKept = [viewBefore] {
        EXPECT_EQ(Common_Valuable::ply_cur_GPState().location_scene_no, viewBefore);
    };
    const auto noVictim = [] { EXPECT_EQ(LocalPlayerData::personalData->player.victimNumber, 0); };
    const Case cases[] = {
        {"a view before the first", Kind::SwitchToOtherScene, "-2147483648", {}, true, viewKept},
        {"a view past the last", Kind::SwitchToOtherScene, "2147483647", {}, false, viewKept},
        {"points added past the top",
         Kind::ChangeFavorability,
         "2;1;2147483647",
         {{"2", 5}},
         true,
         [] {
             EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Points{{"2", 5}}));
         }},
        {"points taken past the bottom",
         Kind::ChangeFavorability,
         "2;1;-2147483648",
         {{"2", -5}},
         true,
         [] {
             EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Points{{"2", -5}}));
         }},
        {"the top added to nothing",
         Kind::ChangeFavorability,
         "2;1;2147483647",
         {},
         false,
         [] {
             EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Points{{"2", 2147483647}}));
         }},
        {"points set to the bottom",
         Kind::ChangeFavorability,
         "2;2;-2147483648",
         {{"2", 5}},
         false,
         [] {
             EXPECT_EQ(Common_Valuable::CurrentChapFav(), (Points{{"2", -2147483647 - 1}}));
         }},
        {"an achievement below every type",
         Kind::AchieveMessage,
         "-2147483648",
         {},
         true,
         [] { EXPECT_FALSE(Common_Valuable::CheckPlayerAchievement(Story::StoryOne, -2147483647 - 1)); }},
        {"an achievement above every type",
         Kind::AchieveMessage,
         "2147483647",
         {},
         false,
         [] { EXPECT_TRUE(Common_Valuable::CheckPlayerAchievement(Story::StoryOne, 2147483647)); }},
        {"a victim below every clue", Kind::AddNewInvestigationClue, "-2147483648", {}, true, noVictim},
        {"a clue above every page", Kind::AddNewInvestigationClue, "2147483647", {}, false, noVictim},
    };
    ASSERT_TRUE(LocalPlayerData::personalData);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Common_Valuable::CurrentChapFav() = c.fav;
        box->emotionshowing = false;
        engine::Log::clear();
        EXPECT_EQ(Run(c.kind, c.content), !c.refused);
        EXPECT_EQ(logged("holds a number too large to work with"), c.refused);
        if (c.refused) {
            EXPECT_FALSE(box->emotionshowing);
        }
        c.check();
        step(3.0);
    }
}

TEST_F(BranchRunKindsTest, TheWalletResetsOrChangesAndIsOnFileAtOnce) {
    Common_Valuable::CurrentWalletCash() = 700;
    Common_Valuable::FullWalletRecord() = "11_700";
    box->emotionshowing = false;
    EXPECT_TRUE(Run(Kind::ChangeWalletCashAmount, "0"));
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1000);
    EXPECT_EQ(Common_Valuable::FullWalletRecord(), "");
    EXPECT_FALSE(box->emotionshowing);

    EXPECT_TRUE(Run(Kind::ChangeWalletCashAmount, "-50"));
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 950);
    EXPECT_TRUE(box->emotionshowing);
    EXPECT_EQ(OnFile().walletCash, 950);

    EXPECT_FALSE(Run(Kind::ChangeWalletCashAmount, "lots"));
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 950);
}

TEST_F(BranchRunKindsTest, CheckpointAndMilestoneKeepTheGameAsItStands) {
    Common_Valuable::CurrentWalletCash() = 640;
    EXPECT_TRUE(Run(Kind::SavingCheckpoint, ""));
    ASSERT_TRUE(Save_Load::have_checkpoint_data());
    Save_Load::savedCheckpoint.clear();
    Save_Load::LoadCheckpoint();
    ASSERT_EQ(Save_Load::savedCheckpoint.size(), 1u);
    EXPECT_EQ(Save_Load::savedCheckpoint[0].walletCash, 640);

    EXPECT_TRUE(Run(Kind::SavingCheckpoint, "-1"));
    Save_Load::LoadCheckpoint();
    EXPECT_TRUE(Save_Load::savedCheckpoint.empty());

    EXPECT_TRUE(Run(Kind::SavingMileStone, "2"));
    EXPECT_TRUE(Save_Load::have_milestone_data());
    EXPECT_FALSE(Run(Kind::SavingMileStone, "two"));
}

TEST_F(BranchRunKindsTest, AForkRisesToTheStoryValueAndIsKeptForTheBranchEnd) {
    struct Case {
        const char* content;
        std::vector<int> after;
        int nextFork;
        const char* key;
    };
    const Case cases[] = {
        {"11;21", {10, 23}, 1, "11;21"},                                 // fork 1 never falls
        {"11;12", {12, 23}, 0, "11;12"}, {"11;35", {10, 23}, -1, "-1"},  // the branch has no fork 2
        {"11;5", {10, 23}, -1, "-1"},                                    // below 10: no fork at all
        {"12;21", {10, 23}, -1, "-1"},                                   // no entry for the branch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Common_Valuable::branchDivergence = {{11, {10, 23}}};
        state().nextForkIndex = -1;
        state().divergenceUpdateKey = "-1";
        EXPECT_TRUE(Run(Kind::UpdateBranchFork, c.content));
        EXPECT_EQ(Common_Valuable::branchDivergence[11], c.after);
        EXPECT_EQ(state().nextForkIndex, c.nextFork);
        EXPECT_EQ(state().divergenceUpdateKey, c.key);
    }
    EXPECT_FALSE(Run(Kind::UpdateBranchFork, "11"));
}

TEST_F(BranchRunKindsTest, EachEndingKindHasItsMusicEffectAndMessage) {
    struct Case {
        int kind, music, effect;
        const char* key;
    };
    const Case cases[] = {
        {1, 7, 83, "normal_endingmessage_death"},
        {2, 7, 7, "normal_endingmessage_getKilled"},
        {4, 12, 7, "normal_endingmessage_cannotEscape"},
        {8, 7, 83, "normal_endingmessage_killedByMysteriousMan"},
        {9, 12, 7, "normal_endingmessage_gameover"},
        {10, 7, 7, "normal_endingmessage_gameover"},
        {0, 7, 7, "normal_endingmessage_gameover"},
        {11, 7, 7, "normal_endingmessage_gameover"},
    };
    for (const Case& c : cases) {
        const EndKinds::EndingLook look = EndKinds::LookOf(c.kind);
        EXPECT_EQ(look.music, c.music) << c.kind;
        EXPECT_EQ(look.effect, c.effect) << c.kind;
        EXPECT_EQ(look.messageKey, c.key) << c.kind;
    }
}

// An ending without answers to send ends the run at once; after its video the game-over panel takes
// over when the branch has a checkpoint, else the message leads to the title. With a checkpoint the
// game over stays in the saved game (a game stopped there shows it again); without one the run is
// cleaned.
TEST_F(BranchRunKindsTest, AnEndingShowsTheGameOverPanelOnlyWithACheckpoint) {
    for (const bool checkpoint : {true, false}) {
        SCOPED_TRACE(checkpoint ? "with a checkpoint" : "without one");
        Save_Load::SaveCheckpoint(!checkpoint);
        engine::Log::clear();
        EXPECT_TRUE(Run(Kind::Ending, ""));
        EXPECT_EQ(story->ending_content, Common_Valuable::GetTextByKey("normal_endingmessage_gameover"));
        EXPECT_EQ(state().endState, checkpoint ? "1;" : "") << "the clean-up replaced the play state";
        EXPECT_EQ(state().isplaying, checkpoint);
        Save_Load::savedGame.clear();
        Save_Load::Load();
        EXPECT_EQ(Save_Load::savedGame.at(0).ply_cur_plystate.endState, state().endState) << "as saved";
        step(10.0);  // the ending video
        GameOverEndMessagePanel* panel = host->GameOverPanel();
        ASSERT_NE(panel, nullptr);
        MessageBox* box = MessageBox::Share();
        if (checkpoint) {
            EXPECT_TRUE(panel->IsOpen());
            EXPECT_EQ(panel->GameOverMessageBoxText->text, story->ending_content);
            panel->Close();
        } else {
            EXPECT_FALSE(panel->IsOpen());
            ASSERT_TRUE(box->IsOpen());
            EXPECT_EQ(box->MessageBox_Message->text, story->ending_content);
            box->EndShow();
            EXPECT_TRUE(logged("gameplay: back to the title"));
        }
    }
}

// Answers to send first: when that request fails nothing else happens, and the end state stays on
// file, so a restart runs the ending again.
TEST_F(BranchRunKindsTest, AnEndingWhoseAnswersCannotBeSentStaysSavedAndRunsAgainOnRestore) {
    state().choice_selection = "5%1";
    EXPECT_TRUE(Run(Kind::Ending, "3"));  // no request runner here: the request fails
    EXPECT_EQ(state().endState, "1;3");
    EXPECT_EQ(OnFile().ply_cur_plystate.endState, "1;3");
    step(10.0);
    EXPECT_FALSE(host->GameOverPanel()->IsOpen());

    engine::Log::clear();
    RestoreFromTheFiles();
    EXPECT_TRUE(logged("ENDING : 3"));
    EXPECT_EQ(state().endState, "1;3");
}

}  // namespace
