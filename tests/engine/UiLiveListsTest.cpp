// The frame's layout and text passes follow controls as they are enabled, disabled, moved and
// destroyed, and fitters follow their texts as they change.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// A canvas with one label that sizes its width to its text; glyphs are half a font size wide.
class UiLiveLists : public support::EngineFixture {
protected:
    UiLiveLists() {
        Screen::setResolution(1080, 1920);
        canvas = GameObject::Create("UI");
        canvas->UseRectTransform();
        canvas->AddComponent<Canvas>();
        label = GameObject::Create("Label", canvas);
        // The label starts 500 wide, so the small widths expected below can come only from the
        // fitter. At font size 20 each glyph takes 10 units.
        label->UseRectTransform()->setSizeDelta({500, 40});
        text = label->AddComponent<Text>();
        text->fontSize = 20;
        fitter = label->AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    float width() const { return label->rectTransform()->rect().width; }

    GameObject* canvas;
    GameObject* label;
    Text* text;
    ContentSizeFitter* fitter;
};

TEST_F(UiLiveLists, AFitterFollowsItsTextUntilDisabledAndCatchesUpWhenEnabled) {
    text->text = "AB";
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 20);
    text->text = "ABCD";
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 40) << "a changed text is measured again";

    // The new text would measure 10, so a width still at 40 after two frames shows that the
    // disabled fitter did not run.
    fitter->setEnabled(false);
    text->text = "A";
    stepFrames(2);
    EXPECT_FLOAT_EQ(width(), 40) << "a disabled fitter leaves its rectangle alone";
    // The text is not touched again here: enabling alone has to pick up the change made in the
    // meantime, one glyph giving 10.
    fitter->setEnabled(true);
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 10);

    label->SetActive(false);
    text->text = "ABCDEF";
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 10) << "nothing lays out an inactive object";
    label->SetActive(true);
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 60);

    // The label itself stays active and only its parent is switched off, so the pass has to
    // respect the whole chain of parents. On return, three glyphs give 30.
    canvas->SetActive(false);
    text->text = "ABC";
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 60) << "nor one under an inactive parent";
    canvas->SetActive(true);
    stepFrames(1);
    EXPECT_FLOAT_EQ(width(), 30);
}

TEST_F(UiLiveLists, ATextRebuildsOnceAfterItChangedWhileInactive) {
    text->text = "one";
    stepFrames(2);
    // Later checks are relative to this baseline, so the test does not depend on how many builds
    // the first text took.
    const int built = text->rebuildCount();
    label->SetActive(false);
    text->text = "three";
    stepFrames(2);
    EXPECT_EQ(text->rebuildCount(), built);
    label->SetActive(true);
    // Two frames rather than one: a text that stayed marked as changed would build again in the
    // second and give built + 2.
    stepFrames(2);
    EXPECT_EQ(text->rebuildCount(), built + 1);
    EXPECT_EQ(text->layout().characterCount, 5);
    text->setEnabled(false);
    text->text = "four";
    stepFrames(1);
    EXPECT_EQ(text->rebuildCount(), built + 1) << "a disabled text is not rebuilt by the frame";
}

TEST_F(UiLiveLists, ControlsMovedToAnotherParentOrDestroyedLeaveNothingBehind) {
    // A second canvas whose label joins later and is then moved under the first canvas.
    GameObject* other = GameObject::Create("Other");
    other->UseRectTransform();
    other->AddComponent<Canvas>();
    GameObject* moved = GameObject::Create("Moved", other);
    moved->UseRectTransform()->setSizeDelta({500, 40});
    auto* movedText = moved->AddComponent<Text>();
    movedText->fontSize = 20;
    movedText->text = "XY";
    auto* movedFitter = moved->AddComponent<ContentSizeFitter>();
    movedFitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    stepFrames(1);
    // The move must come before other is destroyed, or moved would go with its old parent.
    // Changing the text afterwards makes the width of 30 prove that layout reaches it under the
    // new canvas.
    moved->transform()->SetParent(canvas->transform(), false);
    moved->SetSiblingIndex(0);
    movedText->text = "XYZ";
    stepFrames(1);
    EXPECT_FLOAT_EQ(moved->rectTransform()->rect().width, 30);

    // Destroyed objects last until the frame ends, so the frames that follow run the passes both
    // while they go and after. label, text and fitter must not be used from here on.
    Destroy(label);
    Destroy(other);
    stepFrames(2);
    movedText->text = "X";
    stepFrames(1);
    EXPECT_FLOAT_EQ(moved->rectTransform()->rect().width, 10) << "the survivor is still laid out";
}

}  // namespace
