/*
 * Checks how a scene picture is scaled to the canvas, placed at one of its ends, and panned across
 * it. The fixture hands the view its canvas and pan overlay through the static ChapterPlayLinks
 * hooks, and each test sets the sizes before it asks the view to scale, place or pan. Pans run as
 * coroutines that the tests step frame by frame, so the positions in between can be compared as
 * well as the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "story/ChapterPlayLinks.h"
#include "tests/gameplay/SceneFixture.h"

namespace {

// A view on a canvas of a given size, with a picture of a given size.
class SceneViewFit : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        canvas = engine::GameObject::Create("Canvas")->UseRectTransform();
        overlay = engine::GameObject::Create("Overlay")->AddComponent<engine::Image>();
        // Off from the start, so that finding it enabled during a pan proves the pan switched it
        // on.
        overlay->setEnabled(false);
        // The hooks capture this fixture and read its members at each call; TearDown must reset
        // them, or they would outlive the object they point to.
        ChapterPlayLinks::canvas = [this] { return canvas; };
        ChapterPlayLinks::panOverlay = [this] { return overlay; };
        frameTime = 0.025f;
    }
    void TearDown() override { ChapterPlayLinks::Reset(); }

    // Sets sizes only and leaves the scale as it was, so a test either calls the view to rescale
    // or sets the scale itself.
    void Sizes(float canvasWidth, float canvasHeight, float pictureWidth, float pictureHeight) {
        canvas->setSizeDelta({canvasWidth, canvasHeight});
        view->SceneScroll->setSizeDelta({pictureWidth, pictureHeight});
    }
    float Y() const { return view->SceneScroll->localPosition().y; }
    float X() const { return view->SceneScroll->localPosition().x; }

    // Runs a pan to its end; the distinct positions it passed through, along one axis.
    std::vector<float> Pan(int pos, bool horizontal = false) {
        std::vector<float> seen;
        auto note = [&] {
            const float at = horizontal ? X() : Y();
            if (seen.empty() || seen.back() != at) seen.push_back(at);
        };
        const engine::Coroutine pan = view->StartCoroutine(view->Move_ContentPosition(pos));
        // StartCoroutine already runs the first step, so this notes the position after it: 59
        // rather than 60 in the accelerating pan.
        note();
        // The limit of 400 frames turns a pan that never ends into a failed expectation instead of
        // a hang.
        for (int frame = 0; frame < 400 && !pan.done(); ++frame) {
            EXPECT_TRUE(overlay->enabled()) << "the overlay stays up while panning";
            stepFrames(1);
            note();
        }
        EXPECT_TRUE(pan.done());
        EXPECT_FALSE(overlay->enabled());
        return seen;
    }

    engine::RectTransform* canvas = nullptr;
    engine::Image* overlay = nullptr;
};

struct FitCase {
    float canvasWidth, canvasHeight;
    bool newgame;
    float scale;
};

TEST_F(SceneViewFit, FitsTheDesignWidthOrTheCanvas) {
    // The expected scale is the fitted width over the picture's 2560, as in 1920 / 2560 = 0.75. In
    // the last case entering a 4:3 canvas gives 1920 / (1.7777778 / 1.3333333) = 1440, which is
    // held at the design width of 1920.
    const FitCase cases[] = {
        {1920, 1080, false, 0.75f},    // 16:9: 1920 wide
        {1440, 1080, false, 0.75f},    // narrower than 1920: the design width
        {2400, 1080, false, 0.9375f},  // wide canvas during play: its own width
        {2400, 1080, true, 0.9375f},   // entering: 1920 / (16:9 over 20:9) is the same
        {2400, 1200, true, 0.84375f},  // entering a 2:1 canvas: 1920 / (1.7777778 / 2) = 2160
        {2400, 1200, false, 0.9375f}, {1600, 1200, true, 0.75f},
    };
    for (const FitCase& c : cases) {
        Sizes(c.canvasWidth, c.canvasHeight, 2560, 1440);
        view->Scale_Content(c.newgame);
        EXPECT_NEAR(view->SceneScroll->localScale().x, c.scale, 1e-3) << c.canvasWidth << " " << c.newgame;
        EXPECT_NEAR(view->SceneScroll->localScale().y, c.scale, 1e-3);
        EXPECT_NEAR(view->GetScaleRate(), c.canvasWidth / 2560.0f, 1e-4)
            << "placement rescales to the canvas";
    }
}

TEST_F(SceneViewFit, PlacementPutsEitherEndOfThePictureOnScreen) {
    // At the canvas width the picture is scaled by 0.75 to a height of 1440; half of the 360 left
    // over is the 180 expected at either end.
    Sizes(1920, 1080, 2560, 1920);  // 360 higher than the canvas at the canvas width
    view->Change_Content_Position(1);
    EXPECT_FLOAT_EQ(Y(), 180);
    view->Change_Content_Position(2);
    EXPECT_FLOAT_EQ(Y(), -180);
    EXPECT_FLOAT_EQ(view->newposition_y, -180);
    view->Change_Content_Position(7);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_FLOAT_EQ(view->newposition_y, -180) << "only the ends are remembered";

    // Entering also places the picture, taking the position from which_position.
    view->which_position = 1;
    view->Scale_Content(true);
    EXPECT_FLOAT_EQ(Y(), 180);
}

TEST_F(SceneViewFit, PanOfAPictureAsHighAsTheCanvasTakesOneStep) {
    Sizes(1920, 1080, 1920, 1080);
    EXPECT_EQ(Pan(1), (std::vector<float>{0}));
}

TEST_F(SceneViewFit, PanUpAndBackAccelerates) {
    // Half of 1320 - 1200 gives the ends. The steps up are 1, 4, 7 and so on to 25, and the last
    // one is cut from 28 to 3 to stop at -60; the way back is cut in the same manner at 60.
    Sizes(1920, 1200, 1920, 1320);                                                  // ends at +60 and -60
    const std::vector<float> expected{59,  55,  48, 38, 25, 9, -10, -32, -57, -60,  // up from 1, +3 a step
                                      -45, -27, -6, 18, 45, 60};                    // back from 15
    EXPECT_EQ(Pan(3), expected);
}

TEST_F(SceneViewFit, PositionsWithoutAMovementCentreAtOnce) {
    Sizes(1920, 1080, 2560, 1920);
    for (int pos : {5, 6, 7, 8, 9, 0, 42, -1}) {
        // Moves the picture off centre first, so that a lone 0 shows it was centred before the
        // first frame passed.
        view->Change_Content_Position(1);
        EXPECT_EQ(Pan(pos), (std::vector<float>{0})) << pos;
    }
    EXPECT_EQ(Pan(11), (std::vector<float>{180}));
}

TEST_F(SceneViewFit, SidewaysPansReachTheEdgeOfTheScaledPicture) {
    Sizes(1920, 1080, 2560, 1440);
    view->SceneScroll->setLocalScale({1, 1, 1});  // 320 past the canvas on each side
    EXPECT_EQ(Pan(30, true).back(), -320);
    EXPECT_EQ(Pan(31, true).back(), 320);
}

TEST_F(SceneViewFit, WithoutACanvasTheViewStaysAsItIs) {
    // Empties the hook itself, so the view has nothing to ask for a canvas and must leave its
    // scale alone.
    ChapterPlayLinks::canvas = nullptr;
    view->SceneScroll->setLocalScale({2, 2, 1});
    view->Scale_Content(true);
    EXPECT_EQ(view->SceneScroll->localScale().x, 2);
    EXPECT_TRUE(logged("no gameplay canvas"));
}

}  // namespace
