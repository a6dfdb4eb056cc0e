/*
 * Checks how the host turns what happens in a branch into the texts of the play state: answers,
 * background changes, clues, favourability and wallet. Each test enters a branch first, then acts
 * through the host and compares the shared state in state() and Common_Valuable with the expected
 * text.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "foundation/Save_Load.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/GamePlayScene.h"
#include "tests/support/HostFixture.h"

namespace {

class PlayStateHostTest : public MainSceneFixture {};

TEST_F(PlayStateHostTest, AnswersAreKeptOncePerPartInChoiceOrder) {
    Enter(11);
    // A repeated answer is dropped, and a new one is put behind the earlier ones, not sorted. Part
    // 12 answered 2, 2, 1 therefore reads "12%2_1".
    host->SaveChoicesSelectionRecord(12, 2);
    host->SaveChoicesSelectionRecord(12, 2);
    EXPECT_EQ(state().choice_selection, "12%2");
    host->SaveChoicesSelectionRecord(12, 1);
    host->SaveChoicesSelectionRecord(15, 3);
    EXPECT_EQ(state().choice_selection, "12%2_1;15%3");
}

TEST_F(PlayStateHostTest, ABackgroundChangeIsSavedAndShownAgainOnlyInItsChapter) {
    Enter(11);
    // With the save file gone, the later check for saved data depends on the background change
    // writing it again.
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    host->UpdateSceneBackgroundDictionary(1, 4);
    // The second picture for the same view replaces the first, so 4 leaves no trace in "1$1$3",
    // which reads chapter, view, picture.
    host->UpdateSceneBackgroundDictionary(1, 3);
    EXPECT_EQ(state().scene_background_change_list, "1$1$3");
    EXPECT_TRUE(Save_Load::have_saved_data());

    // Chapter 2's entry stays in the text but does not touch chapter 1's views.
    state().scene_background_change_list = "2$0$9;1$1$4";
    // Emptying the picture first makes sure the sprite found afterwards was set by the load.
    host->current_chapter()->Scenes[1]->BackGround->sprite = nullptr;
    host->LoadSceneBackgroundChanges();
    EXPECT_EQ(host->current_chapter()->Scenes[1]->BackGround->sprite,
              Common_Resources::Get_BackGround_Sprite(1, 4));
    EXPECT_EQ(state().scene_background_change_list, "2$0$9;1$1$4");
}

TEST_F(PlayStateHostTest, AFreshBranchRecordsTheCluesOfEarlierBranches) {
    Enter(12);
    // Clues 101 and 102 belong to branch 11, clue 103 to branch 12.
    EXPECT_EQ(Common_Valuable::CurrentGameClueRecord(), (std::vector<int>{101, 102}));
}

TEST_F(PlayStateHostTest, BranchEndRecordsFollowTheEndMode) {
    Enter(11);
    // These are the values a finished branch writes: under branch 11 they become "11^1;0" and
    // "11;1500", put after the older entries with a "%".
    Common_Valuable::CurrentChapFav() = {{"1", 0}};
    Common_Valuable::CurrentWalletCash() = 1500;
    struct Case {
        EndMode mode;
        const char* favourability;
        const char* wallet;
    };
    const Case cases[] = {
        {EndMode::None, "10^1;5_2;-3", "10;1000"},
        {EndMode::WalletOnly, "10^1;5_2;-3", "10;1000%11;1500"},
        {EndMode::FavorabilityOnly, "10^1;5_2;-3%11^1;0", "10;1000"},
        {EndMode::Both, "10^1;5_2;-3%11^1;0", "10;1000%11;1500"},
    };
    // Both records are set back for each mode, so an entry added under one mode cannot show up
    // under the next.
    for (const Case& c : cases) {
        Common_Valuable::AllChapFav() = "10^1;5_2;-3";
        Common_Valuable::FullWalletRecord() = "10;1000";
        Common_Valuable::currentBranchData.endMode = c.mode;
        EXPECT_EQ(host->UpdateServerFavorability_data(), c.favourability);
        EXPECT_EQ(host->UpdateServerWallet_data(), c.wallet);
    }
    // Finishing branch 10 again replaces its entry in place.
    Common_Valuable::choose_branch_id = 10;
    // The end mode is still Both from the last case. Branch 10 already has an entry, so its 5
    // becomes 0 where it stands and branch 11's entry behind it is kept.
    Common_Valuable::AllChapFav() = "10^1;5%11^1;0";
    EXPECT_EQ(host->UpdateServerFavorability_data(), "10^1;0%11^1;0");
}

TEST_F(PlayStateHostTest, CleaningTheStateStartsTheNextChapterAfresh) {
    Enter(11);
    host->SaveChoicesSelectionRecord(3, 1);
    Common_Valuable::CurrentWalletCash() = 20;
    // The answers exist twice, as text in the state and as a map in the host, and both must be
    // emptied. Wallet and favourability go back to their starting values of 1000 and 0, not to
    // nothing.
    host->CleanCurrentGamePlayState();
    EXPECT_FALSE(state().isplaying);
    EXPECT_EQ(state().choice_selection, "");
    EXPECT_TRUE(host->choicesSelection.empty());
    EXPECT_EQ(Common_Valuable::CurrentWalletCash(), 1000);
    EXPECT_EQ(Common_Valuable::CurrentChapFav(), (std::map<std::string, std::int32_t>{{"1", 0}}));
}

}  // namespace
