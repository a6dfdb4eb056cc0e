// The drag puzzles' chapter played as a player would: its hotspots' puzzles solved by drags and
// reported to them, saved and restored; the exit leaving a puzzle to be opened again; the door's
// chat opening the tap race through the story.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "engine/ui/Selectable.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "tests/support/DragPuzzlesFixture.h"

namespace {

// Plays a chapter of two hotspot puzzles and a door's tap race through the fixture's finger input
// and taps. The helpers find a hotspot, read which chat part is showing and solve either puzzle,
// and the tests check panels, chat, log and saved state around them. A solving helper can fail
// fatally, which ends only the helper, so the tests check HasFatalFailure() before going on. Some
// tests drop the game and restore it from its files midway, then look the scene objects up again.
class DragPuzzlesScenarioTest : public DragPuzzlesFixture {
protected:
    // Returns -1 when there is no chat box, it is closed or it holds no UI_CD, so comparing with
    // -1 checks that no chat is showing.
    static int chatPart() {
        const Chat_UI* box = Chat::Share()->chat_ui.get();
        return box && box->IsOpen() && box->UI_CD ? box->UI_CD->part_id : -1;
    }
    // The id must name an existing object, because the result is dereferenced before the cast. An
    // object of another type makes the reference cast throw std::bad_cast.
    GamePlaySceneOrgan& hotspot(const std::string& id) {
        return dynamic_cast<GamePlaySceneOrgan&>(*sceneObject(id));
    }

    // Drags every drag-puzzle piece into the slot of its place in `arrangement`, along the start
    // row first and then up.
    void solveDrag(const std::string& arrangement) {
        // The character's position picks the slot: "badc" puts b in slot 0, a in slot 1, d in slot
        // 2 and c in slot 3. A shorter string leaves the later slots empty, so "a" fills slot 0
        // alone, and a letter that no piece carries is skipped without failing.
        for (std::size_t i = 0; i < arrangement.size(); ++i) {
            for (const auto& piece : drag().dpoArray) {
                if (piece->GetPuzzleObjectID() != std::string(1, arrangement[i])) continue;
                const engine::Vector3 slot = drag().dpsArray[i]->transform()->position();
                auto& finger = input.finger();
                ASSERT_TRUE(finger.Press(ScreenOf(*piece->gameObject()), piece->gameObject()));
                // Only x changes in this leg. The piece's own y is kept, so it reaches the slot
                // from straight below.
                finger.MoveTo(Screen({slot.x, piece->transform()->position().y, 0}), 6);
                finger.MoveTo(Screen(slot), 6);
                finger.Hold(3);
                finger.Release();
                stepFrames(2);
            }
        }
    }
    void solveJigsaw() {
        // Piece i belongs to location i, so the two arrays must stay in the same order.
        for (std::size_t i = 0; i < jigsaw().Jipsaws.size(); ++i)
            ASSERT_TRUE(
                dragTo(*jigsaw().Jipsaws[i]->gameObject(), *jigsaw().PuzzleLocations[i]->gameObject()));
    }
};

// One hotspot and what solving it should show: panel indexes organPanels, processedPart is the
// chat part expected right after the solve, and afterPart the one expected when the solved hotspot
// is tapped again.
struct HotspotCase {
    const char* id;
    std::size_t panel;
    const char* trigger;
    int processedPart, afterPart;
};

TEST_F(DragPuzzlesScenarioTest, EachHotspotsPuzzleSolvedByDragsIsProcessedReportedAndSaved) {
    const HotspotCase cases[] = {{"0_1_01", 0, "TRIGGER ID IS : 41", 2, 6},
                                 {"0_1_02", 1, "TRIGGER ID IS : 44", 3, 7}};
    // Both cases run in one game, so the second starts from the state restored at the end of the
    // first.
    for (const HotspotCase& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(tap(*hotspot(c.id).gameObject()));
        OrganPanel& panel = *group().organPanels.at(c.panel);
        ASSERT_TRUE(panel.IsOpen());
        // Cleared after the panel opens, so the count of 1 below covers this solve alone.
        engine::Log::clear();
        if (c.panel == 0) {
            solveDrag("badc");
        } else {
            solveJigsaw();
        }
        if (HasFatalFailure()) return;
        EXPECT_TRUE(hotspot(c.id).organ_processed);
        EXPECT_EQ(logCount(c.trigger), 1u);
        EXPECT_EQ(chatPart(), c.processedPart);
        // The play state holds the solved hotspot ("0" is set): "3;<id>;<hidden>;<processed>".
        EXPECT_NE(state().current_chapterstate.find(std::string("3;") + c.id + ";0;0"), std::string::npos)
            << state().current_chapterstate;
        EXPECT_EQ(panel.IsOpen(), c.panel == 0)
            << "the jigsaw closes itself; the drag puzzle waits for its exit";
        readChat();
        if (HasFatalFailure()) return;
        if (panel.IsOpen()) {
            ASSERT_TRUE(tap(*drag().exitButton->gameObject()));
        }

        // Paused and dropped here, the game comes back with the puzzle solved.
        engine().setApplicationFocus(false);
        RestoreFromTheFiles();
        EXPECT_TRUE(hotspot(c.id).organ_processed);
        ASSERT_TRUE(tap(*hotspot(c.id).gameObject()));
        EXPECT_EQ(chatPart(), c.afterPart);
        // Fetched from the group again, since the panel reference above was taken before the
        // restore.
        EXPECT_FALSE(group().organPanels.at(c.panel)->IsOpen());
        readChat();
        if (HasFatalFailure()) return;
    }
}

TEST_F(DragPuzzlesScenarioTest, TheExitLeavesAnUnsolvedPuzzleToBeOpenedAgain) {
    // Entry p goes with ids[p] and organPanels[p]. Each leaves its puzzle begun but unsolved, with
    // one piece placed.
    const std::function<void()> halfDone[] = {
        [&] { solveDrag("a"); },
        [&] {
            ASSERT_TRUE(
                dragTo(*jigsaw().Jipsaws[0]->gameObject(), *jigsaw().PuzzleLocations[0]->gameObject()));
        },
    };
    const char* ids[] = {"0_1_01", "0_1_02"};
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(ids[p]);
        GamePlaySceneOrgan& spot = hotspot(ids[p]);
        ASSERT_TRUE(tap(*spot.gameObject()));
        halfDone[p]();
        if (HasFatalFailure()) return;
        OrganPanel& panel = *group().organPanels[p];
        const engine::Ref<engine::Button> exit = p == 0 ? drag().exitButton : jigsaw().Exit_Button;
        ASSERT_TRUE(tap(*exit->gameObject()));
        EXPECT_FALSE(panel.IsOpen());
        EXPECT_FALSE(spot.organ_processed);
        // Leaving unsolved brings up no chat, unlike a solve.
        EXPECT_EQ(chatPart(), -1);
        ASSERT_TRUE(tap(*spot.gameObject()));
        EXPECT_TRUE(panel.IsOpen()) << "opened again, from a fresh board";
        if (p == 0) {
            EXPECT_EQ(drag().puzzleCompleteIndex, 0);
            for (const auto& piece : drag().dpoArray)
                EXPECT_EQ(piece->transform()->position(), piece->objectStartPos);
        } else {
            EXPECT_FALSE(jigsaw().PuzzleLocations[0]->Get_puzzleLOC_Ans());
            EXPECT_EQ(jigsaw().Jipsaws[0]->transform()->localPosition(), jigsaw().Jipsaws[0]->BaseTransform);
        }
        // Closes the reopened panel before the next pass taps the other hotspot.
        ASSERT_TRUE(tap(*exit->gameObject()));
    }
}

TEST_F(DragPuzzlesScenarioTest, TheDoorsChatOpensTheRaceWhichIsWonByTapsAndReopenedAfterAStop) {
    ASSERT_TRUE(tap(*sceneObject("0_1_03")->gameObject()));
    EXPECT_EQ(chatPart(), 8);
    // The race is open only once this chat has been read through, so the check on it has to
    // follow.
    readChat();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(race().IsOpen());
    EXPECT_EQ(state().currentOrganPanelNumber, 3);

    // Stopped mid-race: the panel comes back open, the runners from their template places.
    ASSERT_TRUE(tap(*race().btnLeft->gameObject()));
    engine().setApplicationFocus(false);
    RestoreFromTheFiles();
    ASSERT_TRUE(race().IsOpen());
    EXPECT_FALSE(race().raceStart);
    // Even counts tap left and odd ones right, beginning with left. The loop ends when the race
    // closes, and the cap of 400 stops a race that never does, leaving the victory check below to
    // fail.
    for (int taps = 0; taps < 400 && race().IsOpen(); ++taps)
        ASSERT_TRUE(tap(*(taps % 2 ? race().btnRight : race().btnLeft)->gameObject()));
    EXPECT_TRUE(logged("RACE VICTORY"));
    EXPECT_EQ(chatPart(), 4);
    readChat();
}

// The autoplay driver plays the chapter through: each hotspot's puzzle by drags, the door's race
// by taps, each solver through the real hit test.
TEST_F(DragPuzzlesScenarioTest, TheAutoplayDriverSolvesEveryPuzzleOfTheChapter) {
    std::ostringstream transcript;
    // The driver moves the game on through this callback, one frame per call.
    Autoplay player([this] { stepFrames(1); }, transcript);
    const Autoplay::Result result = player.Run(200);
    const std::string text = transcript.str();
    // Running out of things to try is the expected end. With any other stop, the reason and the
    // whole transcript are printed.
    EXPECT_EQ(result.stop, Autoplay::Stop::NothingToTry) << result.why << "\n" << text;
    EXPECT_TRUE(hotspot("0_1_01").organ_processed) << text;
    EXPECT_TRUE(hotspot("0_1_02").organ_processed) << text;
    EXPECT_TRUE(logged("RACE VICTORY")) << text;
    EXPECT_FALSE(drag().IsOpen());
    EXPECT_FALSE(jigsaw().IsOpen());
    EXPECT_FALSE(race().IsOpen());
}

}  // namespace
