// The terminal front end's reading of the screen, its printing and the typed taps it turns into input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/terminal/Hands.h"
#include "engine/terminal/LineInput.h"
#include "engine/terminal/PacedClock.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/terminal/TerminalPlay.h"
#include "engine/terminal/TextDisplay.h"
#include "engine/terminal/TextWidth.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/support/CanvasFixture.h"

namespace {

using namespace engine;
using namespace engine::terminal;

TEST(TerminalText, WideCharactersTakeTwoColumnsAndLinesWrapAtSpacesOrBetweenCharacters) {
    EXPECT_EQ(DisplayWidth("abc"), 3);
    EXPECT_EQ(DisplayWidth("門外有人"), 8);
    EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1) << "a combining accent sits on its letter";
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow:
    // with the "a" joined on, it would be read as part of the escape. The byte and the letter then
    // make 1 + 1 columns.
    EXPECT_EQ(DisplayWidth("\xFF"
                           "a"),
              2)
        << "a malformed byte is one column";

    // "the door" fills the 8 columns exactly, and the space at the break belongs to neither piece.
    EXPECT_EQ(Wrap("the door is open", 8), (std::vector<std::string>{"the door", "is open"}));
    // Eleven characters of two columns, four to a line of 8, give pieces of 4, 4 and 3 characters.
    EXPECT_EQ(Wrap("門外有人。你要怎麼做？", 8), (std::vector<std::string>{"門外有人", "。你要怎", "麼做？"}))
        << "never inside a character";
    EXPECT_EQ(Wrap("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // Empty text still gives one piece, an empty line, rather than no lines.
    EXPECT_EQ(Wrap("", 10), (std::vector<std::string>{""}));
    // An odd width for wide characters: three in a row take 6 columns and a fourth would make 8,
    // so the line has to stop one column short.
    for (const std::string& piece : Wrap("雨下了一整晚 It has rained all night 你拖著行李", 7))
        EXPECT_LE(DisplayWidth(piece), 7) << piece;
}

TEST(TerminalText, TypedLinesReadAsTapsDragsHoldsTheBackKeyAndQuitting) {
    using Kind = TypedCommand::Kind;
    // Where a line carries no number, first or second stays 0. That cannot be mistaken for a
    // control, since a typed "0" is itself refused.
    struct Case {
        const char* line;
        Kind kind;
        int first, second;
    };
    // The refused lines mark the edges: numbers start at 1, stand without letters after them, come
    // at most two together and fit an int, which 99999999999 does not. "h4" needs no space, while
    // "h" without a number is unknown.
    for (const Case& c : std::vector<Case>{{"3", Kind::Tap, 3, 0},
                                           {"  12 ", Kind::Tap, 12, 0},
                                           {"2 5", Kind::Drag, 2, 5},
                                           {"h 4", Kind::Hold, 4, 0},
                                           {"h4", Kind::Hold, 4, 0},
                                           {"b", Kind::Back, 0, 0},
                                           {"q", Kind::Quit, 0, 0},
                                           {"", Kind::Empty, 0, 0},
                                           {"   ", Kind::Empty, 0, 0},
                                           {"0", Kind::Unknown, 0, 0},
                                           {"-1", Kind::Unknown, 0, 0},
                                           {"3x", Kind::Unknown, 0, 0},
                                           {"1 2 3", Kind::Unknown, 0, 0},
                                           {"h", Kind::Unknown, 0, 0},
                                           {"hello", Kind::Unknown, 0, 0},
                                           {"99999999999", Kind::Unknown, 0, 0}}) {
        const TypedCommand command = ParseTyped(c.line);
        EXPECT_EQ(command.kind, c.kind) << "'" << c.line << "'";
        EXPECT_EQ(command.first, c.first) << "'" << c.line << "'";
        EXPECT_EQ(command.second, c.second) << "'" << c.line << "'";
    }
}

TEST(TerminalText, TypedLinesReadAsDragsToAPlaceTurnsAndText) {
    using Kind = TypedCommand::Kind;
    struct Case {
        const char* line;
        Kind kind;
        int first, second;
        // For DragBy the angle is a direction; for Turn it is a signed amount, positive clockwise,
        // so "ccw" gives -kTurnDegrees.
        float angle, distance;
        // Typed text loses the spaces at its ends but keeps those inside: "open  the door" still
        // has two after its first word.
        const char* text;
    };
    // Directions count clockwise from up: right is 90 and down 180, so down-left is 225. Words are
    // read in either case, and a drag without a distance gets kDragDistance. One number after the
    // control names another control ("d 2 5"); two are an angle and a distance ("d 3 300 120").
    // The refused lines leave the fields at zero.
    for (const Case& c : std::vector<Case>{{"d 2 5", Kind::Drag, 2, 5, 0, 0, ""},
                                           {"d 2 up", Kind::DragBy, 2, 0, 0, kDragDistance, ""},
                                           {"D 2 Down-Left 150", Kind::DragBy, 2, 0, 225, 150, ""},
                                           {"d 3 300 120", Kind::DragBy, 3, 0, 300, 120, ""},
                                           {"d 3 sideways", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"d 3 up -5", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"d up", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"d 3 down 100 right", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"d 3 down 100 right 0", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"r 4", Kind::Turn, 4, 0, kTurnDegrees, 0, ""},
                                           {"r 4 ccw", Kind::Turn, 4, 0, -kTurnDegrees, 0, ""},
                                           {"r 4 -90", Kind::Turn, 4, 0, -90, 0, ""},
                                           {"r 4 +45.5", Kind::Turn, 4, 0, 45.5f, 0, ""},
                                           {"r 4 0", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"r 4 far", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"t 6 0417", Kind::Type, 6, 0, 0, 0, "0417"},
                                           {"t 6  open  the door ", Kind::Type, 6, 0, 0, 0, "open  the door"},
                                           {"t 6", Kind::Unknown, 0, 0, 0, 0, ""},
                                           {"t x y", Kind::Unknown, 0, 0, 0, 0, ""}}) {
        const TypedCommand command = ParseTyped(c.line);
        EXPECT_EQ(command.kind, c.kind) << "'" << c.line << "'";
        EXPECT_EQ(command.first, c.first) << "'" << c.line << "'";
        EXPECT_EQ(command.second, c.second) << "'" << c.line << "'";
        EXPECT_FLOAT_EQ(command.angle, c.angle) << "'" << c.line << "'";
        EXPECT_FLOAT_EQ(command.distance, c.distance) << "'" << c.line << "'";
        EXPECT_EQ(command.text, c.text) << "'" << c.line << "'";
    }
    // A wait, alone or after another line.
    struct Waits {
        const char* line;
        Kind kind;
        int first;
        float seconds;
    };
    // A wait can be the tail of another line: "3 w 0.3" keeps the tap on 3 and adds 0.3 seconds.
    // After q it is refused, as it is after something unreadable, and then the seconds stay 0 too.
    for (const Waits& c : std::vector<Waits>{{"w 0.5", Kind::Wait, 0, 0.5f},
                                             {"3 w 0.3", Kind::Tap, 3, 0.3f},
                                             {"d 2 up 100 W 1", Kind::DragBy, 2, 1},
                                             {"3", Kind::Tap, 3, 0},
                                             {"w", Kind::Unknown, 0, 0},
                                             {"w -1", Kind::Unknown, 0, 0},
                                             {"3 w soon", Kind::Unknown, 0, 0},
                                             {"q w 1", Kind::Unknown, 0, 0},
                                             {"x w 1", Kind::Unknown, 0, 0}}) {
        const TypedCommand command = ParseTyped(c.line);
        EXPECT_EQ(command.kind, c.kind) << "'" << c.line << "'";
        EXPECT_EQ(command.first, c.first) << "'" << c.line << "'";
        EXPECT_FLOAT_EQ(command.seconds, c.seconds) << "'" << c.line << "'";
    }
    // A drag rests at its end before the finger lifts, after any legs and before any wait.
    struct Rests {
        const char* line;
        Kind kind;
        float rest, seconds;
        // The number of entries in then, which leaves out the first stretch: "down 100 right 300"
        // is a drag with one further leg.
        std::size_t legs;
    };
    // A rest needs an amount above 0 and a stretch before it to rest after, so "d 3 rest 2" is
    // refused. It has to follow the last complete stretch, with at most a wait behind it.
    for (const Rests& c :
         std::vector<Rests>{{"d 3 right 100 rest 2", Kind::DragBy, 2, 0, 0},
                            {"d 3 up Rest 0.5", Kind::DragBy, 0.5f, 0, 0},
                            {"d 2 5 rest 1", Kind::Drag, 1, 0, 0},
                            {"d 3 down 100 right 300 rest 1.5 w 0.5", Kind::DragBy, 1.5f, 0.5f, 1},
                            {"d 3 right 100", Kind::DragBy, 0, 0, 0},
                            {"d 3 rest 2", Kind::Unknown, 0, 0, 0},
                            {"d 3 right 100 rest", Kind::Unknown, 0, 0, 0},
                            {"d 3 right 100 rest 0", Kind::Unknown, 0, 0, 0},
                            {"d 3 right 100 rest soon", Kind::Unknown, 0, 0, 0},
                            {"d 3 right rest 100 2", Kind::Unknown, 0, 0, 0}}) {
        const TypedCommand command = ParseTyped(c.line);
        EXPECT_EQ(command.kind, c.kind) << "'" << c.line << "'";
        EXPECT_FLOAT_EQ(command.rest, c.rest) << "'" << c.line << "'";
        EXPECT_FLOAT_EQ(command.seconds, c.seconds) << "'" << c.line << "'";
        EXPECT_EQ(command.then.size(), c.legs) << "'" << c.line << "'";
    }
    // A drag goes on in further ways without letting go.
    const TypedCommand path = ParseTyped("d 3 down 100 right 300 45 20");
    // The line is read in pairs of direction and distance. The first pair stays in angle and
    // distance; the other two go into then in the order typed, whether the direction is a word or
    // a number.
    ASSERT_EQ(path.kind, Kind::DragBy);
    EXPECT_FLOAT_EQ(path.angle, 180);
    EXPECT_FLOAT_EQ(path.distance, 100);
    ASSERT_EQ(path.then.size(), 2u);
    EXPECT_FLOAT_EQ(path.then[0].angle, 90);
    EXPECT_FLOAT_EQ(path.then[0].distance, 300);
    EXPECT_FLOAT_EQ(path.then[1].angle, 45);
    EXPECT_FLOAT_EQ(path.then[1].distance, 20);
}

TEST(TerminalText, LinesArriveAsTheyAreWrittenAndTheEndOfInputIsToldAfterTheLastOne) {
    // fds[0] is the reading end and fds[1] the writing end. Closing the writing end is what the
    // reader later meets as the end of input.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    LineInput input(fds[0]);
    EXPECT_FALSE(input.Next()) << "nothing typed yet: no wait";
    // Six bytes: two whole lines and the start of a third. The carriage return before the first
    // newline is dropped from the line.
    ASSERT_EQ(write(fds[1], "3\r\nb\nq", 6), 6);
    EXPECT_EQ(input.Next(), "3");
    EXPECT_EQ(input.Next(), "b");
    EXPECT_FALSE(input.Next()) << "a line not yet ended waits";
    EXPECT_FALSE(input.ended());
    close(fds[1]);
    EXPECT_EQ(input.Next(), "q") << "the end of input ends the last line";
    EXPECT_FALSE(input.Next());
    EXPECT_TRUE(input.ended());
    close(fds[0]);
}

// The canvas is 1920 by 1080, and the expected screen positions below are worked out from that
// size: its centre is 960, 540 and its top edge 1080.
class TerminalScreen : public support::CanvasFixture {
protected:
    TerminalScreen() : CanvasFixture(1920, 1080) {}

    // The text takes no presses, so a label put on a button leaves the button to receive the tap.
    // The component is returned so that a test can move it or change what it shows.
    Text* text(std::string name, GameObject* parent, std::string shown) {
        GameObject* go = GameObject::Create(std::move(name), parent);
        go->UseRectTransform()->setSizeDelta({180, 60});
        auto* t = go->AddComponent<Text>();
        t->text = std::move(shown);
        t->raycastTarget = false;
        return t;
    }

    static std::vector<std::string> Labels(const ScreenReading& reading) {
        std::vector<std::string> labels;
        for (const auto& r : reading.reachable) labels.push_back(r.label);
        return labels;
    }
};

TEST_F(TerminalScreen, TheHitTestDecidesWhatIsOfferedAndSmallControlsAreLabelledByTheirTexts) {
    int clicks = 0;
    GameObject* hud = box("HUD", canvas, {0, 0}, {1920, 1080});
    // Keeps the picture of the full-screen panel from taking presses. The Dialogs box further down
    // leaves this on, which is what shuts off the controls beneath it.
    hud->GetComponent<Image>()->raycastTarget = false;
    text("Key_Amount_Text", hud, "3");
    Button* answer = button("Answer", hud, {0, 0}, clicks);
    text("Label", answer->gameObject(), "<color=red>Hold the door</color>");
    text("Price", answer->gameObject(), "5");
    // With no text of its own the button is labelled from its object's name: Bag_Button reads as
    // "bag".
    button("Bag_Button", hud, {-600, -400}, clicks);
    button("Greyed", hud, {600, -400}, clicks)->interactable = false;
    button("Hidden", hud, {600, 400}, clicks)->gameObject()->SetActive(false);
    // 3000 to the side is well past a screen 1920 wide, so this button is active and interactable
    // and still cannot be pressed.
    button("Away", hud, {3000, 0}, clicks);
    stepFrames(1);

    ScreenReading reading = ReadScreen();
    // The colour markup is dropped from the label, and the button's second text is joined on after
    // a dot.
    EXPECT_EQ(Labels(reading), (std::vector<std::string>{"Hold the door · 5", "bag"}))
        << "greyed, hidden and off-screen controls are not offered";
    // One line although the panel holds three texts: the two on the button are already told in its
    // label.
    ASSERT_EQ(reading.lines.size(), 1u);
    EXPECT_EQ(reading.lines[0].panel, "hud");
    EXPECT_EQ(reading.lines[0].text, "key amount: 3") << "a count alone is named";

    // A modal panel over everything leaves only its own button, its text on the screen.
    GameObject* modal = box("Dialogs", canvas, {0, 0}, {1920, 1080});
    text("Message", modal, "Return to the title?");
    button("Cancel", modal, {0, -200}, clicks);
    stepFrames(1);
    reading = ReadScreen();
    EXPECT_EQ(Labels(reading), std::vector<std::string>{"cancel"});
    ASSERT_FALSE(reading.lines.empty());
    EXPECT_EQ(reading.lines.back().text, "Return to the title?");
}

TEST_F(TerminalScreen, TheGamesNamesLabelNumberedControlsAndHeadPanels) {
    int clicks = 0;
    GameObject* chart = box("BranchesPanel", canvas, {0, 0}, {1920, 1080});
    chart->GetComponent<Image>()->raycastTarget = false;
    text("Title", chart, "Chapter 1")->rectTransform()->setAnchoredPosition({0, 400});
    Button* node = button("Branch11", chart, {-400, 0}, clicks);
    text("Number", node->gameObject(), "11");
    text("Clear", node->gameObject(), "CLEAR");
    Button* tickets = button("SkipTicketButton", chart, {400, 0}, clicks);
    text("Amount", tickets->gameObject(), "1");
    button("Exit", chart, {0, -400}, clicks);
    stepFrames(1);

    // An empty string means there is no name for the object; the reading then falls back on what
    // it finds itself, as it does for Exit.
    const ScreenNames names = [](const GameObject& o) {
        return o.name == "Branch11"           ? std::string("Branch 11")
               : o.name == "SkipTicketButton" ? std::string("Skip tickets")
                                              : std::string();
    };
    const ScreenNames panels = [](const GameObject& o) {
        return o.name == "BranchesPanel" ? std::string("branch chart") : std::string();
    };
    const ScreenReading reading = ReadScreen(names, panels);
    EXPECT_EQ(Labels(reading), (std::vector<std::string>{"Branch 11 · CLEAR", "Skip tickets · 1", "exit"}))
        << "a number the name says is not said again; a count is kept after the name";
    ASSERT_FALSE(reading.lines.empty());
    EXPECT_EQ(reading.lines[0].panel, "branch chart");
    EXPECT_EQ(Labels(ReadScreen()), (std::vector<std::string>{"11 · CLEAR", "1", "exit"}))
        << "without the names";

    // A box over the chart: the node's number still reads as the node.
    GameObject* box = this->box("Dialogs", canvas, {0, 0}, {1920, 1080});
    button("Cancel", box, {0, -200}, clicks);
    stepFrames(1);
    const ScreenReading covered = ReadScreen(names, panels);
    EXPECT_EQ(Labels(covered), std::vector<std::string>{"cancel"});
    std::vector<std::string> shown;
    for (const auto& line : covered.lines) shown.push_back(line.text);
    // The covered node is no longer offered, so its texts turn into lines. Its number is told
    // under the given name and not as the "number: 11" that the text object's own name would make.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Branch 11"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "number: 11"), shown.end());
}

TEST_F(TerminalScreen, TheGamesNotesJoinTheReadingInScreenOrderAndOfferWhatTheHitTestCannot) {
    int clicks = 0;
    Button* run = button("Run", canvas, {400, -300}, clicks);
    // A light any held finger moves: no picture, nothing the hit test hands a press to.
    GameObject* light = GameObject::Create("Light", canvas);
    light->UseRectTransform()->setAnchoredPosition({0, 0});
    stepFrames(1);
    // Two lists: notes as panel and text, then controls with their objects, a label and whether
    // they drag. The second control repeats one the hit test finds, under the label "again", which
    // must give way to "run".
    const ScreenNotesOf notes = [&] {
        return ScreenNotes{
            {{"the dark", "The light shines at 960, 540."}, {"the dark", ""}},
            {{light, light, "flashlight", true}, {run->gameObject(), run->gameObject(), "again", false}}};
    };
    const ScreenReading reading = ReadScreen({}, {}, notes);
    // The light stands at height 0 and Run at -300, and the reading goes from the top down.
    EXPECT_EQ(Labels(reading), (std::vector<std::string>{"flashlight", "run"}))
        << "the light above the button, as they stand; a control the hit test found is offered once";
    EXPECT_TRUE(reading.reachable[0].drags);
    ASSERT_EQ(reading.lines.size(), 1u) << "an empty note says nothing";
    EXPECT_EQ(reading.lines[0].panel, "the dark");
    EXPECT_EQ(reading.lines[0].text, "The light shines at 960, 540.");
}

TEST_F(TerminalScreen, ATimedBarShowsItsFillAndATapTypedReachesTheButtonThroughTheInputQueue) {
    int clicks = 0;
    GameObject* panel = box("Question", canvas, {0, 0}, {1000, 600});
    panel->GetComponent<Image>()->raycastTarget = false;
    auto* bar = box("TimerBar", panel, {0, 250}, {800, 20})->GetComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->setFillAmount(0.42f);
    Button* ok = button("OK", panel, {0, 0}, clicks);
    stepFrames(1);
    ScreenReading reading = ReadScreen();
    ASSERT_EQ(reading.lines.size(), 1u);
    // Ten cells, of which a fill of 0.42 marks four.
    EXPECT_EQ(reading.lines[0].text, "timer bar [####------]");
    ASSERT_EQ(reading.reachable.size(), 1u);

    TouchSource touch;
    touch.Tap(PressPoint(*reading.reachable[0].spot));
    // Frame() hands over the finger's state for the coming frame and stepFrames lets the engine
    // take it, so the order matters. Four rounds are enough for both the press and the release.
    for (int frame = 0; frame < 4; ++frame) {
        touch.Frame();
        stepFrames(1);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(touch.busy());

    // A hold keeps the finger down for its frames, then lifts it over the same button.
    touch.Hold(PressPoint(*reading.reachable[0].spot), 5);
    for (int frame = 0; frame < 5; ++frame) {
        touch.Frame();
        stepFrames(1);
        EXPECT_TRUE(Input::GetMouseButton(0)) << "frame " << frame;
    }
    // The lift comes on the sixth frame, after the five held ones, and counts as a click of its
    // own: 1 + 1.
    touch.Frame();
    stepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(clicks, 2);

    // A drag moves the finger from one point to the other before it lifts.
    touch.Drag({100, 100}, {500, 300});
    while (touch.busy()) {
        touch.Frame();
        stepFrames(1);
    }
    EXPECT_EQ(Input::mousePosition().xy(), (Vector2{500, 300}));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ok->gameObject()->SetActive(false);
    // Back waits its turn like a gesture: no Frame() has run since the call, so the source is
    // still busy.
    touch.Back();
    EXPECT_TRUE(touch.busy());
}

TEST_F(TerminalScreen, HandsTypeIntoAFieldThroughTheKeyboardAndRefuseWhatIsNotOnTheScreen) {
    // this-> is needed because the new variable is already in scope in its own initializer and
    // hides the fixture's box().
    GameObject* box = this->box("Password", canvas, {0, 0}, {400, 80});
    auto* field = box->AddComponent<InputField>();
    // A Pin field takes digits, so the "a" of "04a17" is lost on the way in.
    field->contentType = InputField::ContentType::Pin;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    int clicks = 0;
    Button* away = button("Away", canvas, {3000, 0}, clicks);
    stepFrames(1);
    // Hands play a gesture by calling this function frame after frame, so a call returns once the
    // gesture is over and the checks can follow directly.
    Hands hands([this] { stepFrames(1); });

    EXPECT_TRUE(hands.Type(*box, "04a17"));
    EXPECT_EQ(field->text(), "0417") << "the field's own filter applies to typed text";
    EXPECT_FALSE(field->isFocused()) << "the line's end confirms the edit";
    EXPECT_EQ(ended, std::vector<std::string>{"0417"});
    // The keyboard's text reaches only a focused field.
    Input::QueueText("9");
    stepFrames(1);
    EXPECT_EQ(field->text(), "0417");

    EXPECT_FALSE(hands.Tap(*away->gameObject()));
    EXPECT_EQ(hands.refusal(), "it is off the screen");
    EXPECT_EQ(clicks, 0);
}

TEST_F(TerminalScreen, ADragGoesInItsDirectionAndATurnGoesRoundTheControlsCentre) {
    GameObject* knob = box("Knob", canvas, {0, 0}, {200, 200});
    std::vector<Vector2> path;
    // Notes the finger's position on each frame it is down, which gives the path a gesture drew.
    // The list belongs to the test, so the pointer has to be set right after AddComponent, before
    // a frame with the finger down.
    struct Follow : Behaviour {
        std::vector<Vector2>* path = nullptr;
        void Update() override {
            if (Input::GetMouseButton(0)) path->push_back(Input::mousePosition().xy());
        }
    };
    knob->AddComponent<Follow>()->path = &path;
    stepFrames(1);
    Hands hands([this] { stepFrames(1); });
    const Vector2 centre = PressPoint(*knob);

    ASSERT_TRUE(hands.DragBy(*knob, 90, 300));
    ASSERT_FALSE(path.empty());
    // The last recorded point is the last one with the finger down, so it is where the drag let
    // go.
    EXPECT_NEAR(path.back().x, centre.x + 300, 0.5f) << "90 degrees from up is to the right";
    EXPECT_NEAR(path.back().y, centre.y, 0.5f);
    // Dragged past the edge, the finger stops at the screen's edge.
    path.clear();
    ASSERT_TRUE(hands.DragBy(*knob, 0, 5000));
    EXPECT_NEAR(path.back().y, 1080, 0.5f);
    // Through points, the finger stays down round the corner and lets go at the last.
    path.clear();
    const Vector2 corner = centre + Vector2{0, -200}, end = centre + Vector2{300, -200};
    ASSERT_TRUE(hands.DragThrough(*knob, {corner, end}));
    ASSERT_FALSE(path.empty());
    // Frames fall at many points along the way, so the corner is searched for among them: the
    // finger has to pass through it, not cut it.
    EXPECT_TRUE(std::any_of(path.begin(), path.end(),
                            [&](Vector2 at) { return Vector2::Distance(at, corner) < 0.5f; }));
    EXPECT_NEAR(path.back().x, end.x, 0.5f);
    EXPECT_NEAR(path.back().y, end.y, 0.5f);
    for (const Vector2& at : path) EXPECT_LT(at.y, centre.y + 0.5f) << "it never goes above the start";

    // A resting drag keeps the finger still at its end for that much game time, then lifts.
    path.clear();
    ASSERT_TRUE(hands.DragBy(*knob, 90, 300, 0.5f));
    const auto still = std::count_if(path.begin(), path.end(), [&](Vector2 at) {
        return Vector2::Distance(at, centre + Vector2{300, 0}) < 0.5f;
    });
    // The count takes in the frames with the finger at the end, arrival included, and must equal
    // the rest turned into whole frames.
    EXPECT_EQ(still, std::lround(0.5f / frameTime));
    EXPECT_FALSE(Input::GetMouseButton(0));

    path.clear();
    ASSERT_TRUE(hands.Turn(*knob, 90));
    ASSERT_GE(path.size(), 3u);
    // The turn follows a circle of radius 50 on a knob 200 wide, so the finger stays on the
    // control all the way round.
    for (const Vector2& at : path) EXPECT_NEAR(Vector2::Distance(at, centre), 50, 0.5f);
    EXPECT_NEAR(path.front().x, centre.x + 50, 0.5f) << "it starts right of the centre";
    // From 50 right of the centre a clockwise quarter ends 50 below it, as y grows upward.
    EXPECT_NEAR(path.back().y, centre.y - 50, 0.5f) << "and a clockwise quarter ends below it";
}

TEST_F(TerminalScreen, TheDisplayPrintsAScreenOnceItHoldsStillAndNumbersWhatItShowed) {
    int clicks = 0;
    GameObject* panel = box("Dialogue", canvas, {0, 0}, {1920, 1080});
    panel->GetComponent<Image>()->raycastTarget = false;
    Text* line = text("Line", panel, "");
    button("Skip", panel, {700, 400}, clicks);
    stepFrames(1);

    std::ostringstream out;
    // Twenty columns, three still frames before a print, and a hundred frames as the longest wait
    // while other things change.
    TextDisplay display(out, {false, [] { return 20; }, 3, 100});
    // A line typed out letter by letter prints once, whole.
    for (const std::string shown : {"It", "It has", "It has rained", "It has rained all night."}) {
        line->text = shown;
        display.Frame(ReadScreen());
    }
    EXPECT_EQ(out.str(), "");
    // However slowly it types out: longer than the longest wait for other change.
    std::string slow = "It has rained all night.";
    // 120 frames are more than the limit of 100: a text that keeps growing is held back even past
    // it, since printing halfway would give the line in pieces.
    for (int letter = 0; letter < 120; ++letter) {
        slow += letter % 2 ? "." : " ";
        line->text = slow;
        display.Frame(ReadScreen());
    }
    EXPECT_EQ(out.str(), "");
    line->text = "It has rained all night.";
    for (int frame = 0; frame < 3; ++frame) display.Frame(ReadScreen());
    // Indented by two, "It has rained all" ends at column 19; with "night." it would run past 20,
    // so that word moves down.
    EXPECT_EQ(out.str(), "\n== " + engine::SceneManager::GetActiveSceneName() +
                             " ==\n-- dialogue --\n  It has rained all\n  night.\n-- taps --\n  1) skip\n")
        << "wrapped to the width, no escape codes into a pipe";
    for (int frame = 0; frame < 10; ++frame) display.Frame(ReadScreen());
    // Searching from index 3 steps over the heading that starts at index 1, so a find would mean a
    // second heading.
    EXPECT_EQ(out.str().find("== ", 3), std::string::npos) << "an unchanged screen is not printed again";
    ASSERT_NE(display.Numbered(1), nullptr);
    EXPECT_EQ(display.Numbered(1)->label, "skip");
    EXPECT_EQ(display.Numbered(2), nullptr);
    display.Numbered(1)->target->SetActive(false);
    EXPECT_EQ(display.Numbered(1), nullptr) << "gone since it was printed";

    // A screen still changing prints when asked (a paced game about to wait), once.
    line->text = "A knock.";
    display.Frame(ReadScreen());
    const int printed = display.prints();
    // One frame is too few to count as still, so the new text is pending and Flush prints it. The
    // second Flush finds nothing left to print.
    display.Flush();
    EXPECT_EQ(display.prints(), printed + 1);
    EXPECT_NE(out.str().find("A knock."), std::string::npos);
    display.Flush();
    display.Frame(ReadScreen());
    EXPECT_EQ(display.prints(), printed + 1) << "printed as it stands: nothing pending";
}

TEST_F(TerminalScreen, ATapThatChangesNothingIsToldSoAndTheGamesNewsHasALineOfItsOwn) {
    int still = 0, shows = 0;
    // Counts its clicks but shows nothing, so the tap arrives and the screen stays the same.
    button("Still", canvas, {-400, 0}, still);
    Button* showing = button("Shows", canvas, {400, 0}, shows);
    Text* said = text("Said", canvas, "");
    said->rectTransform()->setAnchoredPosition({0, 300});
    showing->onClick.AddListener([&] { said->text = "The door opens."; });
    stepFrames(1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::ostringstream out;
    // The frame count is the script: news at 50, a tap on 1 at 700, a tap on 2 at 2000, the stop
    // after 3500. The gaps leave room for an answer to be printed before the next event.
    int frames = 0;
    TerminalPlay play;
    play.fps = 1000;
    // The screen prints first; then a tap that reaches nothing moving, then one that shows a line.
    play.stepFrame = [&] {
        stepFrames(1);
        if (++frames == 700) {
            EXPECT_EQ(write(fds[1], "1\n", 2), 2);
        }
        if (frames == 2000) {
            EXPECT_EQ(write(fds[1], "2\n", 2), 2);
        }
    };
    play.news = [&] {
        return frames == 50 ? std::vector<std::string>{"into the bag: Brass key"}
                            : std::vector<std::string>{};
    };
    // The writing end of the pipe stays open during the run, so the end of input cannot finish it;
    // this does.
    play.stopRequested = [&] { return frames > 3500; };
    play.inputFd = fds[0];
    play.outputFd = fds[0];
    play.out = &out;
    EXPECT_EQ(play.Run(), "asked to stop");
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(still, 1);
    EXPECT_EQ(shows, 1);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("(into the bag: Brass key)"), std::string::npos) << printed;
    const auto told = printed.find("(that changed nothing)");
    ASSERT_NE(told, std::string::npos) << printed;
    // Searching on from told + 1 shows that the message came once, for the tap on Still and not
    // for the one that showed a line.
    EXPECT_EQ(printed.find("(that changed nothing)", told + 1), std::string::npos) << printed;
    EXPECT_NE(printed.find("The door opens.", told), std::string::npos) << printed;
}

TEST_F(TerminalScreen, BadInputIsAnsweredAndTheEndOfInputPutsTheGameAway) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // 99 matches no control, the second line is empty, and "q?" is not q: it is answered with the
    // help instead of quitting, so the run goes on to the end of input.
    ASSERT_EQ(write(fds[1], "99\n\nq?\n", 8), 8);
    close(fds[1]);
    std::ostringstream out;
    int frames = 0;
    TerminalPlay play;
    play.stepFrame = [&] { ++frames; };
    play.inputFd = fds[0];
    play.outputFd = fds[0];
    play.out = &out;
    EXPECT_EQ(play.Run(), "the end of input");
    close(fds[0]);
    EXPECT_NE(out.str().find("(99 is not on the screen)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("(nothing typed; "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("(type a number to tap it"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("(end of input)"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\x1b["), std::string::npos) << "no escape codes into a pipe";
}

TEST_F(TerminalScreen, APacedGameTakesEachTypedLineOnlyOnceItsScreenHoldsStillBarsAside) {
    GameObject* panel = box("Dialogue", canvas, {0, 0}, {1920, 1080});
    panel->GetComponent<Image>()->raycastTarget = false;
    Text* line = text("Line", panel, "");
    Image* bar = box("Time", panel, {0, -300}, {400, 40})->GetComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->raycastTarget = false;
    stepFrames(1);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Both lines are there from the start; each waits for a still screen.
    ASSERT_EQ(write(fds[1], "98\n99\n", 6), 6);
    close(fds[1]);
    std::ostringstream out;
    int frames = 0;
    TerminalPlay play;
    // Paced play holds back a typed line until the screen is still: at 30 frames a second and
    // stillSeconds of 1, that is 30 frames alike.
    play.paced = true;
    play.fps = 30;
    play.stillSeconds = 1;
    // A line types out over two seconds while a timed bar fills for ever; then nothing changes.
    play.stepFrame = [&] {
        ++frames;
        // Grows by one letter every six frames: one x at frame 1, two at frame 6, eleven at frame
        // 60, the last change.
        if (frames <= 60) line->text = std::string(static_cast<std::size_t>(frames / 6 + 1), 'x');
        // The fill runs from 0 to 199/200 and starts again, so the bar differs from one frame to
        // the next. If it counted as change, the screen would not become still.
        bar->setFillAmount(static_cast<float>(frames % 200) / 200);
        stepFrames(1);
    };
    play.inputFd = fds[0];
    play.outputFd = fds[0];
    play.out = &out;
    EXPECT_EQ(play.Run(), "the end of input");
    close(fds[0]);
    const std::string printed = out.str();
    // Eleven letters in a row exist only once the typing is over, so their place in the output
    // marks the print of the whole line.
    const auto whole = printed.find(std::string(11, 'x'));
    const auto first = printed.find("(98 is not on the screen)");
    const auto second = printed.find("(99 is not on the screen)");
    ASSERT_NE(whole, std::string::npos) << printed;
    EXPECT_LT(whole, first) << "the first line waits for the whole line\n" << printed;
    EXPECT_LT(first, second) << printed;
    // Each line waited for a still second after the typing, though the bar kept filling; neither
    // waited for the longest run the clock makes without a line.
    EXPECT_GT(frames, 60 + 2 * 30) << printed;
    EXPECT_LT(frames, 30 * 30) << printed;
}

TEST(TerminalText, APacedClockWaitsForAStillPrintedScreenOrExactlyTheWaitALineAsked) {
    // Five still frames make the clock ready, and fifty frames do so even if the screen keeps
    // changing.
    PacedClock clock({5, 50});
    clock.Taken(0);
    // Changing every frame, it is not ready until the longest run.
    int frames = 0;
    for (; frames < 60 && !clock.Ready(); ++frames) clock.Frame(std::to_string(frames % 2), true);
    EXPECT_EQ(frames, 50);
    // Still but not as printed: not still yet.
    clock.Taken(0);
    for (frames = 0; frames < 20 && !clock.Ready(); ++frames) clock.Frame("b", frames == 3);
    // Frames 0 to 2 are not printed and do not count; 3 to 7 are the five still ones, so the loop
    // stops with the counter at 8.
    EXPECT_EQ(frames, 8) << "the printed frame and the four after it still";
    // A line's own wait ends on its frame whatever the screen does, and not before.
    clock.Taken(12);
    // New text each frame keeps the screen from becoming still, and 12 is far below the limit of
    // 50, so readiness can come from the asked wait alone.
    for (frames = 0; frames < 20 && !clock.Ready(); ++frames) clock.Frame(std::to_string(frames), true);
    EXPECT_EQ(frames, 12);
    EXPECT_TRUE(clock.Timed());
}

}  // namespace
