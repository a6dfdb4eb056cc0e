// The notebook on the demo chapter: clues and the victim recorded by the story, the case page seen
// through the HUD, the granted places chosen by the autoplay driver, the map state across a restore.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/Autoplay.h"
#include "engine/ui/Selectable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/Save_Load.h"
#include "gameplay/AchieveMessageBox_Panel.h"
#include "story/ChapterPlayLinks.h"
#include "story/notebook/ClueItem.h"
#include "story/notebook/InvestigationManager.h"
#include "story/notebook/InvestigationPage.h"
#include "story/notebook/NewMap_Location.h"
#include "story/notebook/NewMap_Panel.h"
#include "story/notebook/NoteBookPanel.h"
#include "tests/support/HostFixture.h"

namespace {

// Plays branches 11 and 12 with an Autoplay driver that advances frames through the fixture and
// writes what happens to a transcript. The tests then compare three views of the same progress:
// the story's clue record, the entries active on the notebook's pages, and the saved map state.
// Enter comes first in each test, because the driver and the notebook work on the loaded scene.
// The last test drops the game in memory and loads Main again to see what the save brings back.
const std::vector<int> kCaseOne{101, 102, 103, 104, 105, 106, 107, 108, 109, 110};

class NotebookScenarioTest : public MainSceneFixture {
protected:
    NoteBookPanel* notebook() const { return host->Notebook(); }
    // Reads each entry's own active flag, not its state in the hierarchy, so it also works while
    // the notebook is closed. IDs come in page order, so comparing with a list checks the order
    // too.
    std::vector<int> CaseOneShows() const {
        std::vector<int> ids;
        for (const auto& page : notebook()->im->allPages)
            if (page->gameObject()->name == "Case1")
                for (const auto& entry : page->allClueItems)
                    if (entry->gameObject()->activeSelf()) ids.push_back(entry->clueID);
        return ids;
    }
    static std::vector<std::int32_t>& record() { return Common_Valuable::CurrentGameClueRecord(); }
    // Plays until the story has granted the places and the dialogue is over.
    void PlayUntilThePlacesAreGranted(Autoplay& player) {
        // The assertions here leave only this helper, which must return void for them to compile.
        for (int step = 0; step < 200; ++step) {
            // Tested before each step, so nothing is played if both conditions already hold.
            if (!state().scene_map_state.empty() && !ChapterPlayLinks::ChatRunning()) return;
            ASSERT_FALSE(player.Step()) << transcript.str();
        }
        FAIL() << "no place granted\n" << transcript.str();
    }
    Autoplay Player() {
        return Autoplay([this] { stepFrames(1); }, transcript);
    }
    std::ostringstream transcript;
};

TEST_F(NotebookScenarioTest, BranchElevenRecordsTwoCluesWithPopUpsAndTheHudOpensTheCasePage) {
    Enter(11);
    Autoplay player = Player();
    EXPECT_EQ(player.Run(300).stop, Autoplay::Stop::BranchEnd) << transcript.str();
    EXPECT_EQ(record(), (std::vector<std::int32_t>{101, 102}));
    EXPECT_EQ(logCount("ACHIEVE MESSAGE SHOWING"), 2u);
    EXPECT_EQ(dynamic_cast<AchieveMessageBox_Panel&>(*host->AchieveMessage()).onclicktype,
              AchieveMessageBox_Panel::kNewClues);

    host->Notebook_DirectButton->Press();
    ASSERT_TRUE(notebook()->IsOpen());
    EXPECT_TRUE(notebook()->investigationButton->gameObject()->activeInHierarchy());
    EXPECT_EQ(notebook()->activePanelIndex, NoteBookPanel::InvestigationTab);
    EXPECT_TRUE(notebook()->im->gameObject()->activeInHierarchy());
    EXPECT_EQ(CaseOneShows(), (std::vector<int>{101, 102}));
}

TEST_F(NotebookScenarioTest, ChoosingEachGrantedPlaceClosesTheNotebookAndSwitchesTheView) {
    Enter(11);
    Autoplay player = Player();
    PlayUntilThePlacesAreGranted(player);
    EXPECT_EQ(state().scene_map_state, "0_0_0_-1_0#1_0_0_1132_1");
    EXPECT_EQ(state().location_scene_no, 1);

    ASSERT_TRUE(player.ChooseMapPlace(0)) << transcript.str();
    EXPECT_FALSE(notebook()->IsOpen());
    EXPECT_EQ(state().location_scene_no, 0);
    ASSERT_TRUE(player.ChooseMapPlace(1)) << transcript.str();
    EXPECT_FALSE(notebook()->IsOpen());
    EXPECT_EQ(state().location_scene_no, 1);
    EXPECT_EQ(state().lastSceneToSave, 0);
    // The limit is the steps already taken plus three, leaving a few more for the arrival text to
    // reach the transcript.
    player.Run(player.steps() + 3);

    const std::string text = transcript.str();
    const auto out = text.find("[map] Hallway");
    const auto back = text.find("[map] Room 2B");
    ASSERT_NE(out, std::string::npos) << text;
    ASSERT_NE(back, std::string::npos) << text;
    // Searching from the place's own line ignores earlier view changes. The transcript's view
    // numbers are one above location_scene_no: going from location 1 to 0 reads 2 -> 1.
    EXPECT_NE(text.find("[view] 2 -> 1", out), std::string::npos) << text;
    EXPECT_NE(text.find("[view] 1 -> 2", back), std::string::npos) << text;
    EXPECT_NE(text.find("You come back to 2B.", back), std::string::npos) << text;
}

TEST_F(NotebookScenarioTest, BranchTwelveStartsFromTheClueTableAndRecordsTheTenantAsAVictim) {
    Enter(12);
    EXPECT_EQ(record(), (std::vector<std::int32_t>{101, 102}));
    Autoplay player = Player();
    // Ends at the trigger, when the driver stops, or after 300 steps; the assertion below tells
    // the first case from the others.
    for (int step = 0; step < 300 && !logged("TRIGGER ID IS : 1211"); ++step)
        if (player.Step()) break;
    ASSERT_TRUE(logged("TRIGGER ID IS : 1211")) << transcript.str();
    // If 1210 is absent, find gives npos, the largest value, so the comparison fails as well.
    EXPECT_LT(transcript.str().find("[trigger] 1210"), transcript.str().find("[trigger] 1211"));
    EXPECT_EQ(record(), (std::vector<std::int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));
    EXPECT_EQ(CaseOneShows(), kCaseOne);
    EXPECT_EQ(dynamic_cast<AchieveMessageBox_Panel&>(*host->AchieveMessage()).onclicktype,
              AchieveMessageBox_Panel::kNewVictim);
    ASSERT_TRUE(LocalPlayerData::personalData);
    EXPECT_EQ(LocalPlayerData::personalData->player.victimNumber, 1);
}

TEST_F(NotebookScenarioTest, TheGrantedPlacesSurviveASaveAndARestore) {
    Enter(11);
    Autoplay player = Player();
    PlayUntilThePlacesAreGranted(player);
    // Copied now, because the state it comes from goes away with Game::current below.
    const std::string granted = state().scene_map_state;

    // As after a stop: the saved game is all that is left.
    Game::current.reset();
    Save_Load::savedGame.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    stepFrames(1);
    // Loading the scene replaces the manager, and notebook() goes through host, so host must be
    // fetched again before the map is read.
    host = GamePlay_Manager::Share();
    ASSERT_NE(host, nullptr);
    NewMap_Panel& map = *notebook()->map;
    EXPECT_EQ(map.SaveMapState(), granted);
    EXPECT_TRUE(map.Location(0)->Permission());
    EXPECT_TRUE(map.Location(1)->gameObject()->activeSelf());
    EXPECT_EQ(map.Location(1)->TriggerOnClick(), "1132");
}

}  // namespace
