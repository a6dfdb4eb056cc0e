/*
 * Checks the message box in its layouts: which buttons take presses, which action each one runs,
 * what the labels say and when the box closes. One box is reused within a test; a show moves it to
 * the origin and reports true through the scene hook, while closing parks it at x 32000 and
 * reports false. Actions append a word to a shared list, so comparing the whole list proves both
 * that the right one ran and that no other did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/FontCollection_Manager.h"
#include "foundation/MessageBox.h"
#include "tests/foundation/MessageBoxTestFixture.h"

namespace {

using engine::GameObject;
using Type = MessageBoxType;

const std::string kBox = "Canvas/MessageBox(Clone)/";
// Built from kBox, which has to stay above it, since constants in one file are initialised in the
// order of their definitions.
const std::string kButtons = kBox + "BackGround/";

class MessageBoxTest : public DialogFixture {
protected:
    MessageBoxTest() : DialogFixture("MessageBox") {
        // The hook is set before any show, so that onShow follows the box from the first one.
        MessageBox::SetSceneMessageBoxOnShow = [this](bool on) { onShow = on; };
        box = MessageBox::Share();
    }
    // The hook is static and captured this fixture. Left in place, it would write to a destroyed
    // object at the next show or close.
    ~MessageBoxTest() override { MessageBox::SetSceneMessageBoxOnShow = nullptr; }

    // Shows a box whose three actions record "yes", "no" and "special".
    void show(Type type, std::string_view message = "Sure?") {
        box->Show(
            type, message, [this] { ran.push_back("yes"); }, [this] { ran.push_back("no"); },
            [this] { ran.push_back("special"); });
    }
    std::string label(const char* button) const {
        return GameObject::Find(kButtons + button + "/Text")->GetComponent<engine::Text>()->text;
    }
    std::string message() const { return box->MessageBox_Message->text; }
    // Both parts are needed: the place shows that the box has left the screen, IsOpen that its
    // state agrees.
    bool parked() const { return position() == engine::Vector3{32000, 0, 0} && !box->IsOpen(); }

    MessageBox* box = nullptr;
    std::vector<std::string> ran;
    bool onShow = false;
};

TEST_F(MessageBoxTest, TheTemplatesBoxIsShareAndStartsInactiveUntilTheFirstShow) {
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(box->Left_Label->gameObject()->name, "Text");

    Common_Valuable::setNulltoALLShareGameObject();
    EXPECT_EQ(MessageBox::Share(), nullptr) << "an inactive box is not found once forgotten";

    // Goes through the pointer kept by the fixture, because Share cannot find the inactive box at
    // this point. The show activates the root, after which Share finds the same box again.
    box->Show(Type::OK, "Hello");
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(MessageBox::Share(), box);
}

struct Press {
    Type type;
    const char* path;  // below the box
    const char* runs;  // the action that runs, or "" for none
};

TEST_F(MessageBoxTest, EachLayoutRunsItsActionOnItsButtonsAndParks) {
    // A button has no fixed meaning: the middle one is "yes" in the OK layout but "no" among three
    // buttons, and the left one changes from "no" to "special". The whole-page button serves the
    // picture layout.
    const Press presses[] = {
        {Type::OK, "BackGround/Middle_Button", "yes"},
        {Type::OKCancel, "BackGround/Right_Button", "yes"},
        {Type::OKCancel, "BackGround/Left_Button", "no"},
        {Type::ThreeButton, "BackGround/Right_Button", "yes"},
        {Type::ThreeButton, "BackGround/Middle_Button", "no"},
        {Type::ThreeButton, "BackGround/Left_Button", "special"},
        {Type::ImageOnClick, "WholePageButton", "yes"},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.path);
        // The box and the list outlive each round, so earlier words are removed before the next
        // press is recorded.
        ran.clear();
        show(p.type);
        EXPECT_TRUE(onShow);
        EXPECT_EQ(position(), (engine::Vector3{0, 0, 0}));
        EXPECT_EQ(message(), "Sure?");
        EXPECT_TRUE(input.click(kBox + p.path));
        EXPECT_EQ(ran, std::vector<std::string>{p.runs});
        EXPECT_TRUE(parked());
        EXPECT_FALSE(onShow);
    }
}

TEST_F(MessageBoxTest, OnlyTheLayoutsButtonsTakePressesAndCarryTheirLabels) {
    show(Type::OK);
    // A press on a button outside the layout is not taken, so click returns false and no action
    // runs.
    EXPECT_FALSE(input.click(kButtons + "Left_Button"));
    EXPECT_FALSE(input.click(kButtons + "Right_Button"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(label("Middle_Button"), "OK");

    show(Type::OKCancel);
    EXPECT_FALSE(input.click(kButtons + "Middle_Button"));
    EXPECT_EQ(label("Right_Button"), "OK");
    EXPECT_EQ(label("Left_Button"), "Cancel");
    EXPECT_EQ(label("Middle_Button"), "") << "the last box's label was cleared";

    show(Type::ThreeButton);
    EXPECT_EQ(label("Left_Button"), "Cancel");
    EXPECT_EQ(label("Right_Button"), "");
    // The arguments go to the right, left and middle button in that order. The call has to follow
    // the show, which gives the three-button layout just its "Cancel" label.
    box->SetUpButtonText("Keys", "Diamonds", "Watch");
    EXPECT_EQ(label("Right_Button"), "Keys");
    EXPECT_EQ(label("Left_Button"), "Diamonds");
    EXPECT_EQ(label("Middle_Button"), "Watch");
    EXPECT_TRUE(ran.empty());
}

TEST_F(MessageBoxTest, BackKeyPressesTheDefaultButton) {
    // The back key stands for the one button of OK and of the picture layout, and for the left
    // button of the other two, hence "no" and "special". None and Loading boxes ignore it and stay
    // open.
    const struct {
        Type type;
        std::vector<std::string> runs;
        bool closes;
    } cases[] = {
        {Type::OK, {"yes"}, true},
        {Type::OKCancel, {"no"}, true},
        {Type::ThreeButton, {"special"}, true},
        {Type::ImageOnClick, {"yes"}, true},
        {Type::None, {}, false},
        {Type::Loading, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ran.clear();
        show(c.type);
        box->EndShow();
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(box->IsOpen(), !c.closes);
        box->EndShow();
        EXPECT_EQ(ran, c.runs) << "a second back key finds the box parked";
        // The boxes that ignored the key are closed by hand, and the frame after it lets the
        // parking finish before the next layout is shown.
        if (!c.closes) box->Close();
        stepFrames(1);
    }
}

TEST_F(MessageBoxTest, NoneBoxClosesItselfAfterThreeSecondsAndRunsItsActionOnce) {
    show(Type::None, "Saved");
    EXPECT_EQ(message(), "Saved");
    // 2.9 s and then 3.1 s in total lie on either side of the three-second limit, so neither an
    // early nor a late close would pass.
    step(2.9);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(ran.empty());
    step(0.2);
    EXPECT_TRUE(parked());
    EXPECT_FALSE(onShow);
    EXPECT_EQ(ran, std::vector<std::string>{"yes"});
    step(5);
    EXPECT_EQ(ran, std::vector<std::string>{"yes"});
}

TEST_F(MessageBoxTest, ABoxShownWhileANoneBoxWaitsIsNotClosedByIt) {
    show(Type::None, "first");
    step(2);
    show(Type::OK, "second");
    step(2);
    // Four seconds after the first show its limit is well past. The box being open with an empty
    // list shows that the later show cancelled both the timer and the action.
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(message(), "second");
    EXPECT_TRUE(ran.empty());

    box->Show(Type::None, "third", [this] { ran.push_back("third"); });
    step(2);
    box->Show(Type::None, "fourth", [this] { ran.push_back("fourth"); });
    // The third box would have ended one second into this step, at 2 + 1 = 3 s, while the fourth
    // has used 2 of its 3 seconds.
    step(2);
    EXPECT_TRUE(box->IsOpen()) << "the third box's timer went with it";
    // Brings the fourth box to 3.1 s, just past its own limit.
    step(1.1);
    EXPECT_EQ(ran, std::vector<std::string>{"fourth"});
}

TEST_F(MessageBoxTest, LoadingBoxParksOnceSomeoneClosesIt) {
    show(Type::Loading, "Wait");
    step(1);
    EXPECT_EQ(position(), (engine::Vector3{0, 0, 0}));
    box->Close();
    // The frame is stepped before checking, so the test allows the parking to happen on the frame
    // after Close.
    stepFrames(1);
    EXPECT_TRUE(parked());
    EXPECT_FALSE(onShow);
}

TEST_F(MessageBoxTest, PictureBoxShowsItsPictureUntilPressed) {
    // Fetched once through the root and kept, so the same object can be checked whether it is
    // active or not.
    GameObject* picture = root->FindChild("BackGround/MessageBox_Image");
    show(Type::ImageOnClick, "Found a key");
    EXPECT_FALSE(picture->activeSelf()) << "without a picture only the text shows";
    EXPECT_TRUE(input.click(kBox + "WholePageButton"));

    auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4));
    // The two empty arguments leave out the "no" and "special" actions to reach the sprite
    // parameter.
    box->Show(
        Type::ImageOnClick, "Found a key", [this] { ran.push_back("yes"); }, {}, {}, sprite);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_EQ(box->MessageBox_MiddleImage->sprite, sprite);
    EXPECT_TRUE(input.click(kBox + "WholePageButton"));
    // Closing hides the picture again, so a later box without one does not show the old sprite.
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_EQ(ran, (std::vector<std::string>{"yes", "yes"}));
}

TEST_F(MessageBoxTest, AButtonWithoutActionOnlyClosesAndAnActionMayShowTheNextBox) {
    box->Show(Type::OKCancel, "Quit?");
    EXPECT_TRUE(input.click(kButtons + "Left_Button"));
    EXPECT_TRUE(parked());

    // The second show happens inside the press of the first. The box therefore has to close before
    // it runs the action; closing afterwards would send "Step two" away, which the open state and
    // the message checked below would reveal.
    box->Show(Type::OK, "Step one",
              [this] { box->Show(Type::OK, "Step two", [this] { ran.push_back("two"); }); });
    EXPECT_TRUE(input.click(kButtons + "Middle_Button"));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(onShow);
    EXPECT_EQ(message(), "Step two");
    EXPECT_EQ(label("Middle_Button"), "OK");
    EXPECT_TRUE(input.click(kButtons + "Middle_Button"));
    EXPECT_EQ(ran, std::vector<std::string>{"two"});
}

TEST_F(MessageBoxTest, SetUpButtonTextBeforeShowIsCleared) {
    box->SetUpButtonText("A", "B", "C");
    // The show resets the labels, so "A" and "C" are gone and custom texts must be set after it.
    show(Type::ThreeButton);
    EXPECT_EQ(label("Right_Button"), "");
    EXPECT_EQ(label("Middle_Button"), "");
    box->SetOkCancelButtonText("Yes", "No");
    EXPECT_EQ(label("Right_Button"), "Yes");
    EXPECT_EQ(label("Left_Button"), "No");
}

TEST_F(MessageBoxTest, MessageBoxFontsTakeTheGeneralFont) {
    auto* fonts = GameObject::Create("Fonts")->AddComponent<FontCollection_Manager>();
    fonts->font_gl = std::make_shared<engine::Font>(engine::Font{"general", ""});
    fonts->font_zh = std::make_shared<engine::Font>(engine::Font{"zh", ""});
    box->SetMessageBoxFonts(0);
    EXPECT_TRUE(support::EngineHarness::logged("LANG ID : 0"));
    for (engine::Text* text : {box->Left_Label.get(), box->Right_Label.get(), box->Middle_Label.get(),
                               box->MessageBox_Message.get()})
        EXPECT_EQ(text->font, fonts->font_gl);
    // Id 0 selects the general font and id 1 the zh font. After id 7 the message still has the zh
    // font.
    box->SetMessageBoxFonts(1);
    EXPECT_EQ(box->MessageBox_Message->font, fonts->font_zh);
    box->SetMessageBoxFonts(7);
    EXPECT_EQ(box->MessageBox_Message->font, fonts->font_zh);
}

}  // namespace
