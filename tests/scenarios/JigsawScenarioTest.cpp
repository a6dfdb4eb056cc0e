// The jigsaw of the drag puzzles' chapter, opened from its photo hotspot and played with drags
// through the input road.
#include <gtest/gtest.h>

#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "tests/support/DragPuzzlesFixture.h"

namespace {

// Drives the jigsaw through taps and drags, then reads back the state of its pieces and places.
// Each test opens the panel from the photo hotspot before dragging, and a piece fits the place
// with its own index. Dropping a piece registers it on a place, and the place compares that
// registered piece with its own number; a match turns and locks the piece. The panel keeps piece
// positions between openings, while the photo's processed flag tells whether the whole puzzle has
// been solved.
class JigsawTest : public DragPuzzlesFixture {
protected:
    void SetUp() override {
        DragPuzzlesFixture::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so without this
        // check the lookup below would run on a half-built scene.
        if (HasFatalFailure()) return;
        photo = dynamic_cast<GamePlaySceneOrgan*>(sceneObject("0_1_02"));
        ASSERT_TRUE(photo);
    }
    void open() {
        ASSERT_TRUE(tap(*photo->gameObject()));
        ASSERT_TRUE(jigsaw().IsOpen());
    }
    PuzzleObject& piece(std::size_t i) { return *jigsaw().Jipsaws.at(i); }
    Puzzlelocation_Object& place(std::size_t i) { return *jigsaw().PuzzleLocations.at(i); }
    // True means the drag was carried out, not that the piece fits: dropping piece 0 on place 1
    // returns true as well.
    bool put(std::size_t p, std::size_t onto) {
        return dragTo(*piece(p).gameObject(), *place(onto).gameObject());
    }
    static float turn(const engine::Transform& t) { return t.rotationZ(); }

    GamePlaySceneOrgan* photo = nullptr;
};

TEST_F(JigsawTest, APieceOnAWrongPlaceSnapsAndStaysFreeAndOnItsOwnPlaceItTurnsAndLocks) {
    open();
    EXPECT_FLOAT_EQ(piece(0).col2D->size.x, 0.75f * piece(0).gameObject()->rectTransform()->rect().width);
    const float turnedAtStart = turn(*piece(0).transform());
    // The two angles must differ at the start, or the later checks on turning would pass without
    // any turn.
    ASSERT_NE(turnedAtStart, turn(*place(0).transform()));

    ASSERT_TRUE(put(0, 1));
    EXPECT_EQ(piece(0).transform()->position(), place(1).transform()->position());
    EXPECT_EQ(place(1).currentPuzzle.get(), &piece(0));
    EXPECT_FALSE(place(1).Get_puzzleLOC_Ans());
    EXPECT_FALSE(piece(0).puzzle_lock);
    EXPECT_FLOAT_EQ(turn(*piece(0).transform()), turnedAtStart) << "only its own place turns it";

    ASSERT_TRUE(put(0, 0));
    EXPECT_FALSE(place(1).currentPuzzle) << "it left place 1";
    EXPECT_EQ(piece(0).transform()->position(), place(0).transform()->position());
    EXPECT_TRUE(place(0).Get_puzzleLOC_Ans());
    EXPECT_TRUE(piece(0).puzzle_lock);
    EXPECT_FALSE(piece(0).col2D->enabled());
    EXPECT_FLOAT_EQ(turn(*piece(0).transform()), turn(*place(0).transform()));
    EXPECT_EQ(piece(0).gameObject()->GetSiblingIndex(), 0) << "drawn below the others";
    // Piece and place can both have index 0 only because they sit under different parents.
    EXPECT_EQ(place(0).gameObject()->GetSiblingIndex(), 0);
    // One piece of four is home, so the hotspot must not count as solved yet.
    EXPECT_FALSE(photo->organ_processed);

    // Locked: the finger no longer moves it.
    const engine::Vector3 locked = piece(0).transform()->position();
    // The drag's result is left unchecked, since only the unchanged position matters here.
    dragTo(*piece(0).gameObject(), engine::Vector3{-3, 0, 0});
    EXPECT_EQ(piece(0).transform()->position(), locked);
}

TEST_F(JigsawTest, ThePieceRegisteredOnAPlaceIsTheOneSnappedAndCompared) {
    open();
    ASSERT_TRUE(put(1, 0));
    ASSERT_EQ(place(0).currentPuzzle.get(), &piece(1));
    // Its own piece dropped there too: the registered wrong one is snapped and compared instead.
    ASSERT_TRUE(put(0, 0));
    EXPECT_EQ(place(0).currentPuzzle.get(), &piece(1));
    EXPECT_FALSE(place(0).Get_puzzleLOC_Ans());
    EXPECT_FALSE(piece(0).puzzle_lock);
    EXPECT_EQ(piece(1).transform()->position(), place(0).transform()->position());
    // The own piece moved on, the wrong one taken to its own place: the place is free again and
    // registers the next piece that stays on it.
    ASSERT_TRUE(put(0, 2));
    // Moving piece 1 off place 0 is what clears that place's registration; piece 0 leaving it did
    // not need to.
    ASSERT_TRUE(put(1, 1));
    EXPECT_TRUE(piece(1).puzzle_lock);
    EXPECT_FALSE(place(0).currentPuzzle);
    ASSERT_TRUE(put(0, 0));
    EXPECT_TRUE(piece(0).puzzle_lock);
}

TEST_F(JigsawTest, PiecesGoHomeAtEveryOpeningAndAHomeAtTheOriginIsRecordedAfresh) {
    // Piece 3 lies at its parent's origin, which reads as a home never recorded.
    piece(3).transform()->setLocalPosition({0, 0, 0});
    open();
    const engine::Vector3 home0 = piece(0).transform()->localPosition();
    EXPECT_EQ(piece(0).BaseTransform, home0);
    EXPECT_EQ(piece(3).BaseTransform, (engine::Vector3{0, 0, 0}));
    // Both drops are on wrong places, so neither piece locks and the next opening has displaced
    // pieces to deal with.
    ASSERT_TRUE(put(0, 1));
    ASSERT_TRUE(put(3, 2));
    const engine::Vector3 moved3 = piece(3).transform()->localPosition();
    ASSERT_TRUE(tap(*jigsaw().Exit_Button->gameObject()));
    EXPECT_FALSE(jigsaw().IsOpen());
    EXPECT_FALSE(photo->organ_processed);
    open();
    EXPECT_EQ(piece(0).transform()->localPosition(), home0);
    EXPECT_EQ(piece(3).transform()->localPosition(), moved3) << "re-recorded where it lay";
    EXPECT_EQ(piece(3).BaseTransform, moved3);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(place(i).Get_puzzleLOC_Ans());
        EXPECT_EQ(piece(i).Get_Jipsaw(), static_cast<int>(i));
    }
}

TEST_F(JigsawTest, SolvedWithoutCloseOnCompleteTheJigsawStaysOpenWithEveryPieceLocked) {
    jigsaw().closeOnComplete = false;
    open();
    // Cleared after opening, so the count below covers the solving drags alone: four placements,
    // one trigger.
    engine::Log::clear();
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(put(i, i)) << i;
    EXPECT_TRUE(photo->organ_processed);
    EXPECT_EQ(logCount("TRIGGER ID IS : 44"), 1u);
    EXPECT_TRUE(jigsaw().IsOpen());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(piece(i).puzzle_lock) << i;
}

}  // namespace
