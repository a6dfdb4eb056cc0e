// Story kinds 56 (investigation clues) and 28 (map places) on the small fixture notebook.
#include <gtest/gtest.h>

#include "engine/media/Animator.h"
#include "engine/media/AnimatorController.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Selectable.h"
#include "foundation/LocalPlayerData.h"
#include "gameplay/AchieveMessageBox_Panel.h"
#include "story/kinds/NotebookKinds.h"
#include "tests/support/NotebookFixture.h"

namespace {

// Adds two things outside the notebook to the fixture: the achievement pop-up and the host's
// notebook button with the animator that makes it flash.
class NotebookKindsTest : public NotebookFixture {
protected:
    NotebookKindsTest() {
        // The pop-up counts and several checks read the log, so logging is on while a test runs.
        AltDebug::Debug::Enable = true;
        // The tests reach the player's victim number through this optional, which must hold a
        // value first.
        LocalPlayerData::personalData.emplace();
        const auto tree = engine::Template::Load("templates/notebook/AchieveMessageBox_Panel");
        popUp = engine::Instantiate(*tree)->GetComponent<AchieveMessageBox_Panel>();
        auto* flashing = engine::GameObject::Create("Notebook_DirectButton");
        host->Notebook_DirectButton = flashing->AddComponent<engine::Button>();
        // The animator sits on the button's own object, because flashing() looks for it there.
        auto* animator = flashing->AddComponent<engine::Animator>();
        animator->setController(
            engine::Resources::Load<engine::AnimatorController>("templates/hud/NotebookFlash"));
        // Runs last, when the pop-up and the host's button are in place.
        notebook->NotebookInitiation();
    }
    // Both are static and outlive the fixture, so they are put back for the next test.
    ~NotebookKindsTest() override {
        AltDebug::Debug::Enable = false;
        LocalPlayerData::personalData.reset();
    }
    // Counts showings by their log line, which also catches a pop-up shown again while it is still
    // up.
    std::size_t popUps() const { return logCount("ACHIEVE MESSAGE SHOWING"); }
    bool flashing() const {
        return host->Notebook_DirectButton->gameObject()->GetComponent<engine::Animator>()->GetBool(
            "IsFlash");
    }
    // Drops the games held in memory before loading, so the text comes from disk. At least one
    // game must have been saved before.
    static std::string savedMapText() {
        Save_Load::savedGame.clear();
        Save_Load::Load();
        return Save_Load::savedGame.front().ply_cur_plystate.scene_map_state;
    }

    AchieveMessageBox_Panel* popUp = nullptr;
};

TEST_F(NotebookKindsTest, AnEarlierVictimKeepsTheHigherNumberAndStillShowsThePopUp) {
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("5"));
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("3"));
    // After 5 and then 3 the stored number stays 5, while the book turns to victim three, the one
    // named last.
    EXPECT_EQ(LocalPlayerData::personalData->player.victimNumber, 5);
    EXPECT_EQ(Shown("Three"), (std::vector<int>{301, 302, 303, 304, 305, 306, 307, 308, 309, 310}));
    EXPECT_EQ(OnDisplay(), "Three");
    EXPECT_EQ(notebook->activePanelIndex, NoteBookPanel::InvestigationTab);
    EXPECT_TRUE(notebook->investigationButton->gameObject()->activeSelf());
    EXPECT_EQ(popUps(), 2u);
    EXPECT_EQ(popUp->onclicktype, AchieveMessageBox_Panel::kNewVictim);
    EXPECT_EQ(popUp->MessageText->text, "A new victim");
    EXPECT_EQ(popUp->Ani->GetCurrentAnimatorStateInfo().name, "Message_Show");
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("3"));
    EXPECT_EQ(popUps(), 3u) << "a known victim shows it too";
}

// In "101;4;102" the 4 is a victim among clues: it is logged and skipped, the two clues are
// recorded, and the call still succeeds.
TEST_F(NotebookKindsTest, SeveralCluesSkipAVictimAndShowOnePopUp) {
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("101;4;102"));
    EXPECT_EQ(record(), (std::vector<std::int32_t>{101, 102}));
    EXPECT_TRUE(logged("ERROR : Cannot unlock more than 1 victim in a single trigger"));
    EXPECT_EQ(popUps(), 1u);
    EXPECT_EQ(popUp->onclicktype, AchieveMessageBox_Panel::kNewClues);
    EXPECT_EQ(popUp->MessageText->text, "New clue found");
    EXPECT_TRUE(notebook->investigationButton->gameObject()->activeSelf()) << "the book's tab comes with it";
    // Both clues are known by now. The call still returns true, but the pop-up count stays at 1.
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("101;102"));
    EXPECT_EQ(popUps(), 1u) << "none was new";
}

TEST_F(NotebookKindsTest, AClueASecondTimeOnlyTurnsToTheBook) {
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("101"));
    // Leaves the investigation tab, so that coming back to it can be seen.
    notebook->ActivePanelIndex(NoteBookPanel::ProfileTab);
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("101"));
    EXPECT_EQ(notebook->activePanelIndex, NoteBookPanel::InvestigationTab);
    EXPECT_EQ(popUps(), 1u);
    EXPECT_EQ(record(), (std::vector<std::int32_t>{101}));
}

TEST_F(NotebookKindsTest, ResetEmptiesTheRecordAndOpensTheNotebookOnTheProfile) {
    // Puts a clue in the record first, so the reset has something to clear.
    NotebookKinds::AddNewInvestigationClue("101");
    EXPECT_TRUE(NotebookKinds::AddNewInvestigationClue("-1"));
    EXPECT_TRUE(record().empty());
    EXPECT_TRUE(Visible().empty());
    EXPECT_FALSE(notebook->investigationButton->gameObject()->activeSelf());
    EXPECT_EQ(notebook->activePanelIndex, NoteBookPanel::ProfileTab);
    EXPECT_TRUE(notebook->IsOpen());
    EXPECT_TRUE(notebook->profilePanel->activeSelf());
}

TEST_F(NotebookKindsTest, TheTapOnTheCluePopUpOpensTheNotebook) {
    NotebookKinds::AddNewInvestigationClue("101");
    popUp->MessageButton->Press();
    EXPECT_TRUE(notebook->IsOpen());
    // The clue book itself must be active too, not just the notebook around it.
    EXPECT_TRUE(book->gameObject()->activeSelf());
}

TEST_F(NotebookKindsTest, MapModesGrantWithdrawOrOnlySave) {
    // The content is place, mode and trigger: place 1, mode 0 to grant, trigger 801.
    EXPECT_TRUE(NotebookKinds::MapPanelSceneStateChange("1$0$801"));
    EXPECT_TRUE(Place(1)->Permission());
    EXPECT_EQ(Place(1)->TriggerOnClick(), "801");
    EXPECT_EQ(notebook->activePanelIndex, NoteBookPanel::MapTab);
    EXPECT_TRUE(flashing());
    // Places are joined by "#" and their fields by "_". In the middle record the third field is 0
    // once permission is given, and the fourth holds the trigger, 801.
    const std::string granted = "0_0_1_-1_0#1_0_0_801_4#2_0_1_-1_-1";
    EXPECT_EQ(state().scene_map_state, granted);
    EXPECT_EQ(savedMapText(), granted);
    EXPECT_TRUE(logged("SAVING MAP STATE : " + granted));

    // Mode 1 turns the third field back to 1. The trigger part is empty here, and 801 stays in the
    // record.
    EXPECT_TRUE(NotebookKinds::MapPanelSceneStateChange("1$1$"));
    EXPECT_FALSE(Place(1)->Permission());
    EXPECT_EQ(savedMapText(), "0_0_1_-1_0#1_0_1_801_4#2_0_1_-1_-1");

    // Puts a wrong text in memory and on disk, so the last check passes only if mode 2 builds the
    // text from the places again and saves it.
    state().scene_map_state = "stale";
    Save_Load::Save();
    EXPECT_TRUE(NotebookKinds::MapPanelSceneStateChange("0$2$5"));
    EXPECT_FALSE(Place(0)->Permission());
    EXPECT_EQ(savedMapText(), "0_0_1_-1_0#1_0_1_801_4#2_0_1_-1_-1") << "mode 2 changes nothing but saves";
}

TEST_F(NotebookKindsTest, MalformedContentsChangeNothing) {
    // A marker that a save of the map would overwrite, so finding it again proves that nothing was
    // written.
    state().scene_map_state = "kept";
    // The places are 0 to 2, so 3 and -1 are out of range. "#" and "_" in a trigger would break
    // the saved text, which uses them as separators. The others have a wrong number of fields or a
    // place that is no number.
    for (const char* content : {"3$0$5", "-1$0$5", "1$0$8#9", "1$0$8_9", "1$0", "x$0$5", "1$0$5$6"}) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(NotebookKinds::MapPanelSceneStateChange(content));
    }
    EXPECT_FALSE(Place(1)->Permission());
    EXPECT_EQ(state().scene_map_state, "kept");
    for (const char* content : {"", "10x", "101;;102"}) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(NotebookKinds::AddNewInvestigationClue(content));
    }
    // "101;;102" starts with a good clue, so an empty record shows that a list is checked as a
    // whole before any of it is added.
    EXPECT_TRUE(record().empty());
}

}  // namespace
