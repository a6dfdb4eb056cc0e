/*
 * Drives a scene switcher through faded switches, map travel, restores and new branches, and
 * checks which view is shown, what was saved and what the host was asked to do. View 0 is loaded
 * before each test body, which then makes a request and steps frames until a condition holds. A
 * switch spreads over many frames, so what the request does at once is checked before any stepping
 * and the rest afterwards. Save files, the Common_Valuable globals and the host's recorded calls
 * carry over from that first load, so a test clears those it is about to measure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Time.h"
#include "foundation/data_OneLineTables.h"
#include "tests/story/SceneChangeFixture.h"

namespace scenechange_test {
namespace {

// Time tolerances are counted in this step. The 18 fade frames come to 0.3 s, so a whole faded
// switch takes about 1.8 s.
constexpr float kFrame = 1.0f / 60.0f;
// Nine frames of fade in, 0.5 s before and after the swap, nine frames of fade out, 0.5 s.
constexpr float kFadedSwitchSeconds = 1.5f + 18 * kFrame;

class SceneChange : public SceneChangeFixture {
protected:
    // The two frames let view 0 settle, so that a later request is a switch away from a view
    // already in place.
    SceneChange() {
        switcher->LoadingtoNextScene_ByLoadSave(0);
        stepFrames(2);
    }
    // sceneChange is true from an accepted request until the switch ends. With no switch running
    // the condition holds at once, so a true result alone does not show that a switch took place.
    bool switchOver(double limit = 5.0) {
        return runUntil([this] { return !switcher->sceneChange; }, limit);
    }
};

TEST_F(SceneChange, FadedSwitchSavesAtTheStartAndTheSwapAndWritesTheBackupWhenTheFadeEnds) {
    // A load saves the location too, so the constructor's save has to go before this switch's own
    // saves can be told apart.
    forgetSavedFiles();
    const float start = engine::Time::time();
    switcher->Change_GamePlayScene(1);

    // No frame is stepped between the request and these checks, so they must all hold by the time
    // the call returns.
    EXPECT_TRUE(switcher->sceneChange);
    EXPECT_EQ(state().location_scene_no, 1);
    EXPECT_EQ(savedLocation(), 1) << "the location is saved before the fade starts";
    EXPECT_FALSE(backupWritten());
    EXPECT_EQ(host.bagHighlightClears, 1);
    EXPECT_EQ(host.bagCloses, 1);
    ASSERT_TRUE(fade()->enabled());
    EXPECT_FLOAT_EQ(fade()->color.a, 0.12f);

    stepFrames(9);
    // 1.08 is nine steps of 0.12, the first taken inside the request. Eight steps reach only 0.96,
    // so a ninth is needed to cover the view, and the alpha is not clamped to 1.
    EXPECT_NEAR(fade()->color.a, 1.08f, 1e-4f);
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(0)) << "the view swaps 0.5 s after the fade-in";

    // With the first save removed, the location read after the swap can only come from a second
    // save.
    std::filesystem::remove(Save_Load::PathOf(Save_Load::kSavedGames));
    ASSERT_TRUE(runUntil([this] { return switcher->current_GamePlayScene.get() == view(1); }, 1.0));
    EXPECT_NEAR(engine::Time::time() - start, 0.5f + 9 * kFrame, 2 * kFrame);
    EXPECT_TRUE(view(1)->gameObject()->activeSelf());
    EXPECT_FALSE(view(0)->gameObject()->activeSelf());
    EXPECT_EQ(savedLocation(), 1) << "the swap saves the location again";
    EXPECT_FALSE(backupWritten());

    // The wait ends on the frame where the backup appears, so the checks below tie the end of the
    // switch and the cleared overlay to that same moment.
    ASSERT_TRUE(runUntil([] { return backupWritten(); }, 3.0));
    EXPECT_NEAR(engine::Time::time() - start, kFadedSwitchSeconds, 2 * kFrame);
    EXPECT_FALSE(switcher->sceneChange);
    EXPECT_FALSE(fade()->enabled());
    EXPECT_FLOAT_EQ(fade()->color.a, 0.0f);
    EXPECT_EQ(host.hudShown, std::vector<bool>{true});
}

TEST_F(SceneChange, InASideStoryTheLocationIsNeitherStoredNorSavedButTheBackupIsWritten) {
    Common_Valuable::ISsidestory = true;
    // Without this the save made while loading view 0 would still be found, and have_saved_data
    // could not show that the side story saved nothing.
    forgetSavedFiles();
    switcher->Change_GamePlayScene(1);
    EXPECT_FALSE(Save_Load::have_saved_data());

    ASSERT_TRUE(switchOver());
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_EQ(state().location_scene_no, 0);
    EXPECT_FALSE(Save_Load::have_saved_data());
    EXPECT_TRUE(backupWritten());
}

TEST_F(SceneChange, SwitchWithChatStoresLineOneOfThePartAndOpensItOnlyAfterTheOverlayIsGone) {
    switcher->Change_GamePlayScene_Chat(1, 7);
    // The middle field is the part number. The entry is stored by the request itself, long before
    // the part opens.
    EXPECT_EQ(state().current_chatdata, "1;7;1");
    EXPECT_EQ(state().location_scene_no, 1);

    ASSERT_TRUE(runUntil([this] { return switcher->current_GamePlayScene.get() == view(1); }, 2.0));
    // Ten frames are about 0.17 s, well inside the 0.5 s that the overlay stays opaque after the
    // swap.
    stepFrames(10);
    EXPECT_TRUE(fade()->enabled());
    EXPECT_FALSE(chat->Click_Chat) << "the part waits for the overlay";

    ASSERT_TRUE(runUntil([this] { return !fade()->enabled(); }, 5.0));
    EXPECT_EQ(chat->p, 7);
    EXPECT_TRUE(chat->Click_Chat);
}

TEST_F(SceneChange, SwitchWithoutChatPartOpensNone) {
    // A part number of -1 means no chat; the view still switches as usual.
    switcher->Change_GamePlayScene_Chat(1, -1);
    ASSERT_TRUE(switchOver());
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_FALSE(chat->Click_Chat);
}

TEST_F(SceneChange, ASecondRequestDuringASwitchIsDroppedWithItsChatPartAndLocation) {
    switcher->Change_GamePlayScene_Chat(1, 7);
    // Five frames in, the nine-frame fade-in is still running and view 0 is still shown, so both
    // requests below arrive in the middle of a switch.
    stepFrames(5);
    switcher->Change_GamePlayScene_Chat(0, 3);
    switcher->Change_GamePlayScene(0);
    EXPECT_EQ(state().location_scene_no, 1);
    EXPECT_EQ(state().current_chatdata, "1;7;1");

    ASSERT_TRUE(switchOver());
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_EQ(chat->p, 7);
    // Three seconds outlast a full switch of 1.8 s, so a request that had been queued would have
    // shown view 0 by now.
    step(3.0);
    EXPECT_FALSE(switcher->sceneChange) << "nothing was kept for later";
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_EQ(state().location_scene_no, 1);
    EXPECT_EQ(chat->p, 7) << "part 3 never opens";

    switcher->Change_GamePlayScene(0);
    EXPECT_TRUE(switcher->sceneChange) << "once idle, a new request starts at once";
}

TEST_F(SceneChange, MapTravelShowsTheTravelPictureWithSound103AndWritesNoBackup) {
    state().mappermission = true;
    forgetSavedFiles();
    // The flag is cleared again before any frame runs, yet the travel goes on, so it is read
    // within the request and not later.
    switcher->fromMap = true;
    switcher->Change_GamePlayScene(1);
    switcher->fromMap = false;
    EXPECT_EQ(host.mapButtonShown, std::vector<bool>{false});
    EXPECT_TRUE(switcher->sceneChange);
    EXPECT_FALSE(fade()->enabled()) << "the travel has its own overlay";
    EXPECT_TRUE(travelOverlay->BackGround->enabled());

    ASSERT_TRUE(runUntil([this] { return travelPicture->activeSelf(); }, 1.0));
    // Timing starts when the picture appears, not at the request, so the lead-in before it is not
    // part of the 3.0 s.
    const float start = engine::Time::time();
    EXPECT_EQ(host.soundsPlayed, std::vector<int>{103});
    ASSERT_TRUE(runUntil([this] { return !travelPicture->activeSelf(); }, 5.0));
    EXPECT_NEAR(engine::Time::time() - start, 2.5f + 0.5f, 2 * kFrame)
        << "2.5 s of travel, 0.5 s to the swap";
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));

    ASSERT_TRUE(switchOver());
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(host.mapButtonShown, (std::vector<bool>{false, true}));
    // A faded switch shows the HUD and writes the backup at its end; travel does neither.
    EXPECT_TRUE(host.hudShown.empty());
    EXPECT_FALSE(backupWritten());
}

TEST_F(SceneChange, RestoreShowsTheViewAtOnceAndTheStorysMusicOverrideWins) {
    struct Case {
        const char* override;
        int expectedMusic;
    };
    // "-1" means no override, so view 1's own music 3 plays; "7" replaces it.
    for (const Case c : {Case{"-1", 3}, Case{"7", 7}}) {
        SCOPED_TRACE(c.override);
        host.musicPlayed.clear();
        forgetSavedFiles();
        Common_Valuable::UpdatedSceneMusic() = c.override;
        // The screen turns black in one call and the load clears it in another, with no frame
        // stepped between, so a restore has no fade to wait for.
        switcher->setLoadingScene_ToBlack();
        EXPECT_TRUE(fade()->enabled());
        EXPECT_FLOAT_EQ(fade()->color.a, 1.0f);

        switcher->LoadingtoNextScene_ByLoadSave(1);
        EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
        EXPECT_TRUE(view(1)->gameObject()->activeSelf());
        EXPECT_FALSE(fade()->enabled());
        EXPECT_FALSE(switcher->sceneChange);
        EXPECT_EQ(savedLocation(), 1);
        EXPECT_EQ(host.musicPlayed, std::vector<int>{c.expectedMusic});
    }
}

TEST_F(SceneChange, MusicKeepsPlayingOnlyWhenTheNextViewOrTheStorysOverrideHasTheSameNumber) {
    struct Case {
        int nextMusic;
        const char* override;
        bool stops;
    };
    // View 0 plays 2. Going to 3 stops it, going to 2 keeps it, and a next view with 3 keeps it as
    // well when the override is 2, because the override is compared in place of the view's number.
    for (const Case c : {Case{3, "-1", true}, Case{2, "-1", false}, Case{3, "2", false}}) {
        SCOPED_TRACE(std::to_string(c.nextMusic) + " / " + c.override);
        host.musicStops = 0;
        host.musicPlayed.clear();
        Common_Valuable::UpdatedSceneMusic() = "-1";
        switcher->LoadingtoNextScene_ByLoadSave(0);
        // Only stops caused by the switch should count, so the restore's are dropped. musicPlayed
        // is kept, which is why 2 leads both expected lists.
        host.musicStops = 0;
        ASSERT_TRUE(host.music->isPlaying());
        view(1)->bgm = c.nextMusic;
        Common_Valuable::UpdatedSceneMusic() = c.override;

        switcher->Change_GamePlayScene(1);
        ASSERT_TRUE(switchOver());
        EXPECT_EQ(host.musicStops, c.stops ? 1 : 0);
        EXPECT_EQ(host.musicPlayed, (c.stops ? std::vector<int>{2, 3} : std::vector<int>{2}));
    }
}

// Reads in binary, so line endings arrive unchanged. A file that cannot be opened gives an empty
// string and no error.
std::string ReadResource(const std::string& relative) {
    std::ifstream in(support::EngineHarness::sourceDir() / "resources" / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SceneChange, ANewBranchStartsInItsForksStartViewWithTheBranchsObjectStates) {
    // These are the program's own resource tables, so editing branch 12 there can change what this
    // test must expect.
    const std::string settings = ReadResource("TextAsset/SceneHandler/Data/BranchSettings.txt");
    const std::string states = ReadResource("TextAsset/SceneHandler/Data/BranchObjectStates.txt");
    Common_Valuable::branchData =
        data_one_line::ParseBranchData(settings, "BranchSettings", states, "BranchObjectStates");
    Common_Valuable::UpdateBranchVariables(12);
    Common_Valuable::forkIndex = 0;
    forgetSavedFiles();

    // The new state supplies the start view that the next line loads, so it must be built after
    // the branch and fork are set and before the load.
    chapter->New_PlayerScene_State();
    switcher->LoadingtoNextScene_ByLoadSave(state().location_scene_no);

    // Views are indexed from 0, so view(1) is the message's view 2.
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1)) << "branch 12 starts in view 2";
    EXPECT_EQ(savedLocation(), 1);
    EXPECT_EQ(object<GamePlayScene_ObjectSet>(1, "1_2_03")->stateIndex, 1) << "the wardrobe starts open";
    EXPECT_EQ(state().current_branch_no, 12);
    EXPECT_EQ(Common_Valuable::currentBranchData.startChatPartNo.at(0), 20);
}

TEST_F(SceneChange, ANewSideStoryShowsItsViewWithoutStoringTheLocation) {
    Common_Valuable::ISsidestory = true;
    // In a restore this 7 would win. Here the view's own 3 is expected, which shows that the
    // override is ignored.
    Common_Valuable::UpdatedSceneMusic() = "7";
    host.musicPlayed.clear();
    switcher->LoadingtoNextScene_ByNewSideStory(1);
    EXPECT_EQ(switcher->current_GamePlayScene.get(), view(1));
    EXPECT_EQ(state().location_scene_no, 0);
    EXPECT_EQ(host.musicPlayed, std::vector<int>{3}) << "a side story plays the view's own music";
}

TEST_F(SceneChange, AViewTheChapterLacksIsLoggedAndNothingSwitches) {
    forgetSavedFiles();
    // A refusal must leave the busy flag clear, since a flag left set would make the switcher drop
    // later requests as it does during a switch.
    switcher->Change_GamePlayScene(5);
    EXPECT_FALSE(switcher->sceneChange);
    EXPECT_EQ(state().location_scene_no, 0);
    EXPECT_TRUE(logged("the chapter has no view 5"));
    switcher->Change_GamePlayScene(1);
    EXPECT_TRUE(switcher->sceneChange) << "a refused request leaves the switcher free";
}

}  // namespace
}  // namespace scenechange_test
