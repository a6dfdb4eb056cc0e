/*
 * Drives the loading box through stepped time and reads back its position, alpha and open state. A
 * show brings the box to the origin at once, but text and picture stay transparent until about
 * half a second has passed; a close sends it to x 32000. The fixture takes the shared box that
 * DialogFixture has just built from the template, so the tests act on the same instance that Share
 * returns.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/LoadingMessageBox.h"
#include "tests/foundation/MessageBoxTestFixture.h"

namespace {

class LoadingBox : public DialogFixture {
protected:
    LoadingBox() : DialogFixture("LoadingMessageBox") { box = LoadingMessageBox::Share(); }

    // Both the text and the background picture at that alpha.
    void expectAlpha(float alpha) const {
        EXPECT_EQ(box->MessageText->color.a, alpha);
        EXPECT_EQ(box->imgComponent->color.a, alpha);
    }

    LoadingMessageBox* box = nullptr;
};

TEST_F(LoadingBox, ShowsAfterHalfASecondAndMovesAwayOnceClosed) {
    ASSERT_NE(box, nullptr);
    box->Show("Connecting");
    EXPECT_EQ(position(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(box->MessageText->text, "Connecting");
    EXPECT_TRUE(box->IsOpen());
    step(0.4);
    expectAlpha(0);
    step(0.2);
    expectAlpha(1);
    // Two seconds have passed since the show by now, so the box is closed long after it became
    // visible.
    step(1.4);
    box->Close();
    stepFrames(1);
    EXPECT_EQ(position(), (engine::Vector3{32000, 0, 0}));
}

TEST_F(LoadingBox, AQuickRequestNeverShowsIt) {
    box->Show("Connecting");
    step(0.3);
    box->Close();
    step(1);
    expectAlpha(0);
    EXPECT_FALSE(box->startCounting);
    EXPECT_EQ(position().x, 32000);

    box->Show("Again");
    EXPECT_EQ(position(), (engine::Vector3{0, 0, 0})) << "each show comes back to the middle";
}

TEST_F(LoadingBox, ASecondShowRestartsTheDelayAndMovesAwayOnlyOnce) {
    box->Show("one");
    step(0.4);
    box->Show("two");
    // 0.7 s have passed since the first show but just 0.3 s since the second, so alpha 0 proves
    // that the delay restarted.
    step(0.3);
    expectAlpha(0);
    step(0.3);
    expectAlpha(1);
    box->Close();
    step(0.5);
    EXPECT_EQ(position().x, 32000) << "one move away per close, not one per show";
}

TEST_F(LoadingBox, ShowNoneClosesAfterThreeSecondsAndRunsItsActionOnce) {
    int runs = 0;
    box->Show_None("Done", [&runs] { ++runs; });
    step(2.9);
    EXPECT_TRUE(box->IsOpen());
    step(0.2);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(position().x, 32000);
    EXPECT_EQ(runs, 1);
    // Four more seconds outlast another three-second wait, so a repeated run would be counted.
    step(4);
    EXPECT_EQ(runs, 1);

    box->Show_None("Quiet");
    step(3.1);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(runs, 1);
}

TEST_F(LoadingBox, AShowDuringASelfClosingShowIsNotClosedByIt) {
    int runs = 0;
    box->Show_None("first", [&runs] { ++runs; });
    step(2);
    box->Show("second");
    step(2);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(position().x, 0);
    EXPECT_EQ(runs, 0);

    box->Show_None("third", [&runs] { ++runs; });
    step(2);
    // Adding 10 tells the actions apart: 11 would mean that the third one ran as well.
    box->Show_None("fourth", [&runs] { runs += 10; });
    step(3.1);
    EXPECT_EQ(runs, 10) << "only the last self-closing show ends, and its action runs once";
}

TEST_F(LoadingBox, IsForgottenBeforeASceneLoad) {
    Common_Valuable::setNulltoALLShareGameObject();
    root->SetActive(false);
    EXPECT_EQ(LoadingMessageBox::Share(), nullptr);
    root->SetActive(true);
    EXPECT_EQ(LoadingMessageBox::Share(), box);
}

}  // namespace
