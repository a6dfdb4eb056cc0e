// The drag-and-dock puzzle of the drag puzzles' chapter, opened from its drawer hotspot and played
// with drags through the input road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "tests/support/DragPuzzlesFixture.h"

namespace {

constexpr const char* kWrong = "TRIGGER ID IS : 42";
constexpr const char* kSolved = "TRIGGER ID IS : 41";

class DragPuzzleTest : public DragPuzzlesFixture {
protected:
    void SetUp() override {
        DragPuzzlesFixture::SetUp();
        if (HasFatalFailure()) return;
        drawer = dynamic_cast<GamePlaySceneOrgan*>(sceneObject("0_1_01"));
        ASSERT_TRUE(drawer);
        open();
    }
    void open() {
        ASSERT_TRUE(tap(*drawer->gameObject()));
        ASSERT_TRUE(drag().IsOpen());
    }

    DragPuzzleObject& piece(char id) {
        for (const auto& p : drag().dpoArray)
            if (p->GetPuzzleObjectID() == std::string(1, id)) return *p;
        throw std::runtime_error("no piece " + std::string(1, id));
    }
    DragPuzzleSlot& slot(std::size_t i) { return *drag().dpsArray.at(i); }

    // Drags the piece into the slot as a player would: along the start row first, then up, so it
    // never brushes another slot on the way.
    bool dock(char id, std::size_t i) {
        DragPuzzleObject& p = piece(id);
        const engine::Vector3 target = slot(i).transform()->position();
        const engine::Vector3 below{target.x, p.transform()->position().y, 0};
        auto& finger = input.finger();
        if (!finger.Press(ScreenOf(*p.gameObject()), p.gameObject())) {
            finger.Release();
            return false;
        }
        finger.MoveTo(Screen(below), 6);
        finger.MoveTo(Screen(target), 6);
        finger.Hold(3);
        finger.Release();
        stepFrames(2);
        return slot(i).GetDockedCartID() == std::string(1, id);
    }
    // Drags a piece off onto the free space between the slots and the marks: it goes back to its start.
    bool takeOut(char id) {
        const bool landed = dragTo(*piece(id).gameObject(), engine::Vector3{0, -1, 0});
        return landed && piece(id).transform()->position() == piece(id).objectStartPos;
    }
    bool dockAll(const std::string& arrangement) {
        for (std::size_t i = 0; i < arrangement.size(); ++i)
            if (!dock(arrangement[i], i)) return false;
        return true;
    }

    GamePlaySceneOrgan* drawer = nullptr;
};

TEST_F(DragPuzzleTest, PiecesStartOnShuffledMarksOneEachAndADropBesideASlotGoesBack) {
    std::vector<engine::Vector3> starts;
    for (const auto& p : drag().dpoArray) {
        const engine::Vector3 at = p->transform()->position();
        EXPECT_EQ(at, p->objectStartPos);
        bool onAMark = false;
        for (const auto& mark : drag().randomObjectSpawnPos) onAMark |= mark->transform()->position() == at;
        EXPECT_TRUE(onAMark) << p->GetPuzzleObjectID();
        for (const auto& other : starts) EXPECT_NE(other, at);
        starts.push_back(at);
        EXPECT_EQ(p->lastSiblingIndex, 3);
    }
    ASSERT_TRUE(takeOut('c'));
    EXPECT_EQ(drag().puzzleCompleteIndex, 0);
    ASSERT_TRUE(dock('c', 2));
    EXPECT_EQ(piece('c').transform()->position(), slot(2).transform()->position());
    EXPECT_TRUE(slot(2).isOccupied);
    EXPECT_FALSE(slot(2).slotColor->enabled());
    EXPECT_EQ(drag().puzzleCompleteIndex, 1);
    // Onto a taken slot: back to its start.
    ASSERT_TRUE(dragTo(*piece('a').gameObject(), *slot(2).gameObject()));
    EXPECT_EQ(piece('a').transform()->position(), piece('a').objectStartPos);
    EXPECT_EQ(slot(2).GetDockedCartID(), "c");
}

// A wrong full board fires the wrong trigger unless it is "-1"; taking a piece out and putting it
// back checks again. Nothing is solved either way.
TEST_F(DragPuzzleTest, AWrongFullBoardFiresItsTriggerAndARedockChecksAgain) {
    for (const char* wrongTrigger : {"42", "-1"}) {
        SCOPED_TRACE(wrongTrigger);
        drag().wrongTriggerNum = wrongTrigger;
        const bool fires = std::string(wrongTrigger) != "-1";
        engine::Log::clear();
        ASSERT_TRUE(dockAll("dcba"));
        EXPECT_EQ(drag().puzzleCompleteIndex, 4);
        EXPECT_EQ(logCount(kWrong), fires ? 1u : 0u);
        ASSERT_TRUE(takeOut('b'));
        EXPECT_EQ(drag().puzzleCompleteIndex, 3);
        EXPECT_TRUE(slot(2).GetDockedCartID().empty());
        EXPECT_TRUE(slot(2).slotColor->enabled());
        ASSERT_TRUE(dock('b', 2));
        EXPECT_EQ(logCount(kWrong), fires ? 2u : 0u);
        EXPECT_FALSE(drag().isCompleted);
        EXPECT_FALSE(drawer->organ_processed);
        EXPECT_FALSE(piece('a').onLocked);
        // Left and opened again: a fresh board.
        ASSERT_TRUE(tap(*drag().exitButton->gameObject()));
        EXPECT_FALSE(drag().IsOpen());
        EXPECT_FALSE(logged("TRIGGER ID IS : 43")) << "the leave trigger is for a solved puzzle";
        open();
        EXPECT_EQ(drag().puzzleCompleteIndex, 0);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(slot(i).isOccupied);
    }
}

// A press on a piece that only touches a slot holding another piece leaves that slot and its count
// alone, so the full board can still be checked.
TEST_F(DragPuzzleTest, APressOnAPieceTouchingAnotherPiecesSlotKeepsThatSlot) {
    ASSERT_TRUE(dock('a', 0));
    // Piece b put at rest against slot 0's edge, touching it.
    DragPuzzleObject& b = piece('b');
    const engine::Vector3 edge = slot(0).transform()->position() + engine::Vector3{0, 2.0f, 0};
    b.transform()->setPosition(edge);
    stepFrames(2);
    ASSERT_EQ(b.currentTargetSlot.get(), &slot(0));
    EXPECT_EQ(slot(0).currentDragObject.get(), &piece('a'));
    ASSERT_TRUE(input.finger().Click(*b.gameObject()));
    stepFrames(2);
    EXPECT_TRUE(slot(0).isOccupied);
    EXPECT_EQ(slot(0).GetDockedCartID(), "a");
    EXPECT_EQ(drag().puzzleCompleteIndex, 1);
    EXPECT_EQ(b.transform()->position(), b.objectStartPos) << "its drop found the slot taken";
    ASSERT_TRUE(dock('b', 1));
    ASSERT_TRUE(dock('c', 2));
    ASSERT_TRUE(dock('d', 3));
    EXPECT_TRUE(drag().isCompleted);
}

TEST_F(DragPuzzleTest, SolvedDockedPiecesLockAndRollLeftToTheirNextContact) {
    ASSERT_TRUE(dockAll("abcd"));
    ASSERT_TRUE(drag().isCompleted);
    EXPECT_TRUE(logged("Correct combination!"));
    EXPECT_TRUE(drawer->organ_processed);
    const auto done = piece('a').completedImage;
    ASSERT_TRUE(done);
    EXPECT_EQ(piece('a').GetComponent<engine::Image>()->sprite, done) << "piece a shows it at once";
    EXPECT_FALSE(piece('a').onParkingStage);
    for (char id : std::string("bcd")) {
        EXPECT_TRUE(piece(id).onLocked);
        EXPECT_TRUE(piece(id).onParkingStage) << id;
        EXPECT_NE(piece(id).GetComponent<engine::Image>()->sprite, done);
    }
    ASSERT_TRUE(runUntil(
        [&] {
            for (char id : std::string("bcd"))
                if (piece(id).onParkingStage) return false;
            return true;
        },
        10));
    for (std::size_t i = 1; i < 4; ++i) {
        DragPuzzleObject& p = piece("abcd"[i]);
        EXPECT_EQ(p.GetComponent<engine::Image>()->sprite, done);
        // Stopped where its box first met the slot on its left.
        const engine::Rect box = p.objectCollider->bounds(),
                           left = slot(i - 1).GetComponent<engine::BoxCollider2D>()->bounds();
        EXPECT_LT(box.x, left.x + left.width) << i;
        EXPECT_GT(box.x, left.x + left.width - 0.1f) << i;
    }
    const engine::Vector3 stopped = piece('b').transform()->position();
    step(1);
    EXPECT_EQ(piece('b').transform()->position(), stopped);
    // Locked pieces no longer follow the finger.
    dragTo(*piece('d').gameObject(), engine::Vector3{0, -2, 0});
    EXPECT_TRUE(piece('d').onLocked);
    EXPECT_NE(piece('d').transform()->position().y, -2.0f);
}

// Solved and opened again: the pieces go back to start marks, still locked, and the leave trigger
// fires on the way out.
TEST_F(DragPuzzleTest, ASolvedPuzzleReopenedIsReshuffledButStaysLocked) {
    ASSERT_TRUE(dockAll("abcd"));
    ASSERT_TRUE(runUntil([&] { return !piece('d').onParkingStage; }, 10));
    engine::Log::clear();
    ASSERT_TRUE(tap(*drag().exitButton->gameObject()));
    EXPECT_TRUE(logged("TRIGGER ID IS : 43"));
    EXPECT_FALSE(drag().IsOpen());
    drag().Open();
    stepFrames(2);
    for (const auto& p : drag().dpoArray) {
        EXPECT_TRUE(p->onLocked);
        EXPECT_EQ(p->transform()->position(), p->objectStartPos);
    }
    EXPECT_TRUE(drag().isCompleted);
    EXPECT_EQ(drag().puzzleCompleteIndex, 0);
    const engine::Vector3 before = piece('a').transform()->position();
    dragTo(*piece('a').gameObject(), *slot(0).gameObject());
    EXPECT_EQ(piece('a').transform()->position(), before);
}

class DragArrangementTest : public DragPuzzleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DragArrangementTest, EitherAcceptedArrangementSolvesThePuzzle) {
    engine::Log::clear();
    ASSERT_TRUE(dockAll(GetParam()));
    EXPECT_TRUE(drag().isCompleted);
    EXPECT_TRUE(drawer->organ_processed);
    EXPECT_EQ(logCount(kSolved), 1u);
    EXPECT_FALSE(logged(kWrong));
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DragArrangementTest, ::testing::Values("abcd", "badc"));

}  // namespace
