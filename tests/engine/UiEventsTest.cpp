/*
 * Drives the UI the way a player would, with clicks, drags, typing and the back key sent through
 * an input driver, on a canvas for a screen of 1080 by 1920 pixels. A press is tested against the
 * graphics on screen, the topmost one or its nearest handling ancestor gets the event, and the
 * tests read the result from counters and recorded lists. Screen coordinates start at the bottom
 * left, while boxes are placed from the centre of their parent, so a box at 0, 0 on the canvas
 * shows at 540, 960.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/support/CanvasFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using namespace engine;

class UiEvents : public support::CanvasFixture {
protected:
    UiEvents() : CanvasFixture(1080, 1920) {}

    // The base class is built before this member, so the driver gets a fixture that is ready for
    // use.
    support::InputDriver input{*this};
};

TEST_F(UiEvents, ClickReachesAButtonUntilACoveringPanelBlocksIt) {
    int clicks = 0;
    button("OK", canvas, {0, 0}, clicks);
    stepFrames(1);
    EXPECT_TRUE(input.click("UI/OK"));
    EXPECT_EQ(clicks, 1);

    // As large as the screen and added after the button, so it lies on top of it everywhere.
    GameObject* panel = box("Modal", canvas, {0, 0}, {1080, 1920});
    EXPECT_FALSE(input.click("UI/OK"));
    EXPECT_EQ(clicks, 1) << "the later sibling covers the button";

    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_TRUE(input.click("UI/OK")) << "a group that lets rays through uncovers it";
    EXPECT_EQ(clicks, 2);

    // Blocking is restored first, so that the next click can get through only because of the
    // image's own flag.
    group->blocksRaycasts = true;
    panel->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(input.click("UI/OK")) << "a picture that is no raycast target does not block";
    EXPECT_EQ(clicks, 3);
}

// Cells placed by a grid take the taps aimed at them, whatever size and place the copies came with.
TEST_F(UiEvents, AGridPlacesItsCellsRowByRowSoATapLandsOnTheCellAimedAt) {
    // Three columns of 170 make the width of 510, and two rows of 170 the height of 340, so the
    // six cells fill the grid exactly.
    GameObject* grid = box("Grid", canvas, {0, 0}, {510, 340});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {170, 170};
    layout->constraintCount = 3;
    // Sized in full before the loop, because each button keeps counting into its element and a
    // vector that grew would move them.
    std::vector<int> clicks(6, 0);
    std::vector<Button*> cells;
    // Every cell starts at the same place, so only the layout can spread them out.
    for (int i = 0; i < 6; ++i) cells.push_back(button("Cell" + std::to_string(i), grid, {0, 0}, clicks[i]));
    // An inactive child must leave the placing of the six visible cells as it is.
    box("Hidden", grid, {0, 0}, {10, 10})->SetActive(false);
    stepFrames(1);

    const Vector2 centre = support::InputDriver::centreOf(*grid);
    const Vector2 topLeft{centre.x - 255, centre.y + 170};  // the grid's top left on the screen (y up)
    for (int i = 0; i < 6; ++i) {
        // The centre of cell i: the remainder picks the column and the whole quotient the row,
        // with y falling as rows go down. Cell 4 is in column 1, row 1, so its aim is 255 right of
        // and 255 below the top left corner.
        const Vector2 aim{topLeft.x + 85 + 170.0f * static_cast<float>(i % 3),
                          topLeft.y - 85 - 170.0f * static_cast<float>(i / 3)};
        EXPECT_TRUE(engine::PointerGesture::Lands(*cells[static_cast<std::size_t>(i)]->gameObject(), aim))
            << "cell " << i;
    }
    EXPECT_TRUE(input.click("UI/Grid/Cell4"));
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 0, 0, 1, 0}));
}

// The hit test reads a live list of graphics: it must follow them as they are disabled, enabled,
// moved in the tree, deactivated and added.
TEST_F(UiEvents, TheTopTargetFollowsGraphicsAsTheyChange) {
    GameObject* under = box("Under", canvas, {0, 0}, {400, 400});
    GameObject* over = box("Over", canvas, {0, 0}, {400, 400});
    // The middle of the screen, where both boxes and later the badge overlap.
    auto top = [] { return EventSystem::current()->RaycastTop({540, 960}); };
    auto* overImage = over->GetComponent<Image>();
    // The steps build on each other, so their order matters: each starts from the tree the one
    // before it left. An expected null stands for the badge, which does not exist yet when this
    // table is filled.
    const struct {
        const char* step;
        std::function<void()> change;
        GameObject* expected;
        // clang-format off
    } steps[] = {
        {"later sibling on top", [] {}, over},
        {"its graphic disabled", [&] { overImage->setEnabled(false); }, under},
        {"enabled again", [&] { overImage->setEnabled(true); }, over},
        {"the lower one moved last", [&] { under->SetAsLastSibling(); }, under},
        {"that one deactivated", [&] { under->SetActive(false); }, over},
        {"reactivated", [&] { under->SetActive(true); }, under},
        {"a child added over it", [&] { box("Badge", over, {0, 0}, {50, 50}); }, under},
        {"the parent moved last again", [&] { over->SetAsLastSibling(); }, nullptr},
    };
    // clang-format on
    for (const auto& s : steps) {
        s.change();
        stepFrames(1);
        // Looked up only after the change has run, since the badge is made by one of the steps.
        GameObject* expected =
            s.expected ? s.expected : canvas->transform()->Find("Over/Badge")->gameObject();
        EXPECT_EQ(top(), expected) << s.step;
    }
    const auto all = EventSystem::current()->RaycastAll({540, 960});
    // From top to bottom these are the badge, its parent and the earlier sibling; the canvas
    // object adds no hit of its own.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->gameObject(), over)
        << "a child draws over its parent, which draws over earlier siblings";
    EXPECT_EQ(all[2]->gameObject(), under);
}

TEST_F(UiEvents, HigherCanvasOrderDrawsOverLaterObjects) {
    int clicks = 0;
    GameObject* popup = GameObject::Create("Popup");
    popup->UseRectTransform();
    // This canvas comes later in the tree and would cover the button by tree order; the negative
    // order puts it underneath.
    popup->AddComponent<Canvas>()->sortingOrder = -1;
    box("Cover", popup, {0, 0}, {1080, 1920});
    button("OK", canvas, {0, 0}, clicks);
    EXPECT_TRUE(input.click("UI/OK"));
    // The same cover now blocks the button, with nothing changed but the order, so a change must
    // take effect without rebuilding the canvas.
    popup->GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_FALSE(input.click("UI/OK"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, NonInteractableButtonsAndGroupsIgnoreClicks) {
    int clicks = 0;
    GameObject* panel = box("Panel", canvas, {0, 0}, {600, 600});
    auto* b = button("OK", panel, {0, 0}, clicks);
    b->interactable = false;
    input.click("UI/Panel/OK");
    // The button's own flag is back on before the group's goes off, so each of the two clicks is
    // refused for one reason only.
    b->interactable = true;
    panel->AddComponent<CanvasGroup>()->interactable = false;
    input.click("UI/Panel/OK");
    EXPECT_EQ(clicks, 0);
    panel->GetComponent<CanvasGroup>()->interactable = true;
    input.click("UI/Panel/OK");
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ClickGoesToTheNearestHandlerUpTheTreeAndNeedsReleaseOnIt) {
    int clicks = 0;
    auto* b = button("Card", canvas, {0, -400}, clicks);
    // The icon is drawn over the button and is what the ray hits, so the click has to climb one
    // level to find a handler.
    box("Icon", b->gameObject(), {0, 0}, {50, 50});
    EXPECT_TRUE(input.click("UI/Card/Icon"));
    EXPECT_EQ(clicks, 1) << "the icon has no handler, its button takes the click";

    // Released elsewhere: no click.
    EXPECT_TRUE(input.drag("UI/Card", {540, 1500}, 1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, PointerEventsArriveInOrder) {
    GameObject* piece = box("Piece", canvas, {0, 0}, {200, 200});
    auto* trigger = piece->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    for (auto [type, name] :
         std::vector<std::pair<EventTriggerType, std::string>>{{EventTriggerType::PointerEnter, "enter"},
                                                               {EventTriggerType::PointerDown, "down"},
                                                               {EventTriggerType::BeginDrag, "begin"},
                                                               {EventTriggerType::Drag, "drag"},
                                                               {EventTriggerType::PointerUp, "up"},
                                                               {EventTriggerType::PointerClick, "click"},
                                                               {EventTriggerType::Drop, "drop"},
                                                               {EventTriggerType::EndDrag, "end"},
                                                               {EventTriggerType::PointerExit, "exit"}}) {
        // The name is captured by value because the loop variable is gone by the time an event
        // arrives; the list is captured by reference and outlives the input.
        trigger->AddListener(type, [&seen, name](PointerEventData&) { seen.push_back(name); });
    }
    const Vector2 centre = support::InputDriver::centreOf(*piece);
    // Three moves of 20 px each: the first already passes the drag threshold, so it brings both
    // the begin and a drag. The box reaches 100 px from its centre, so the pointer is still over
    // it at the end, which is why the same object also gets the click and the drop.
    EXPECT_TRUE(input.drag("UI/Piece", centre, centre + Vector2{60, 0}, 3));
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "drag", "up", "click",
                                              "drop", "end", "exit"}));
    seen.clear();
    // A move of 5 px starts no drag, so begin, drag, drop and end are all missing while the click
    // remains.
    input.drag("UI/Piece", centre, centre + Vector2{5, 0}, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}))
        << "below the drag threshold";
}

TEST_F(UiEvents, ScreenPointsToLocalPointsOfAScaledCanvas) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The screen is twice this size both ways, so one canvas unit covers 2 px.
    scaler->referenceResolution = {540, 960};
    GameObject* area = box("Area", canvas, {100, 0}, {200, 200});
    stepFrames(1);
    Vector2 local;
    // The area's centre shows at 740, 960. The point lies 100 px above it, which is 50 canvas
    // units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(area->rectTransform(), {740, 1060},
                                                                         nullptr, local));
    EXPECT_FLOAT_EQ(local.x, 0);  // the area's centre is 200 px right of the screen centre
    EXPECT_FLOAT_EQ(local.y, 50);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(area->rectTransform(), {740, 1060}));
    // 200 units are 400 px, so the area runs from x 540 to 940 and this point is 40 px to the left
    // of it.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(area->rectTransform(), {500, 960}));
}

TEST_F(UiEvents, ScrollRectDragsContentWithinItsViewport) {
    GameObject* view = box("List", canvas, {0, 0}, {400, 400});
    GameObject* content = box("Content", view, {0, 0}, {400, 1200});
    // The content covers the whole viewport and is drawn over it, so as a raycast target it would
    // be hit in place of the list.
    content->GetComponent<Image>()->raycastTarget = false;
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 p) { changes.push_back(p); });
    // Content of 1200 centred on a view of 400 hides 400 at either end, which is the middle of the
    // range.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);

    scroll->setVerticalNormalizedPosition(1);  // top edge shows
    EXPECT_FLOAT_EQ(content->rectTransform()->worldRect().max().y,
                    view->rectTransform()->worldRect().max().y);
    const Vector2 c = support::InputDriver::centreOf(*view);
    // The content can travel 1200 - 400 = 800, so 200 px upwards take 200 / 800 = 0.25 off the
    // position. Nothing of the distance is lost to the drag threshold.
    input.drag("UI/List", c, c + Vector2{0, 200}, 4);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    // Only 600 px of travel are left, so the 900 asked for stop at the bottom end, and the 300
    // sideways must have no effect.
    input.drag("UI/List", c, c + Vector2{300, 900}, 4);  // further than the content goes
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f) << "kept within the viewport";
    EXPECT_FLOAT_EQ(content->rectTransform()->worldRect().x, view->rectTransform()->worldRect().x)
        << "horizontal is off";
    EXPECT_FALSE(changes.empty());
}

TEST_F(UiEvents, CameraCanvasLiesInTheCameraViewAndStillTakesClicks) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    // Moving the camera off the origin makes the test notice a canvas that is laid out around the
    // world's centre instead of the view's.
    camObject->transform()->setPosition({3, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    auto* c = canvas->GetComponent<Canvas>();
    c->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    int clicks = 0;
    auto* piece = button("Piece", canvas, {270, 480}, clicks);  // a quarter screen right and up
    stepFrames(1);
    const Vector3 world = piece->transform()->position();
    // The view is 10 units high, so half of it is 5 and half its width 5 * 1080 / 1920 = 2.8125.
    // The piece sits halfway to the right edge, at 3 + 1.40625 = 4.40625, and halfway to the top,
    // at 2.5.
    EXPECT_NEAR(world.x, 3 + 5 * 1080.0f / 1920 / 2, 1e-4f);
    EXPECT_NEAR(world.y, 2.5f, 1e-4f);
    // The pointer over the piece, taken into the world by the main camera, is the piece's position.
    const Vector2 screen = support::InputDriver::centreOf(*piece->gameObject());
    // 540 for the middle of the screen plus the 270 the piece is moved by.
    EXPECT_NEAR(screen.x, 810, 1e-2f);
    const Vector3 pointer = Camera::main()->ScreenToWorldPoint(Vector3(screen));
    EXPECT_NEAR(pointer.x, world.x, 1e-4f);
    EXPECT_NEAR(pointer.y, world.y, 1e-4f);
    EXPECT_TRUE(input.click("UI/Piece"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TogglesInAGroupAndScrollbarSteps) {
    GameObject* groupObject = GameObject::Create("Tabs");
    auto* group = groupObject->AddComponent<ToggleGroup>();
    Toggle* tabs[3];
    for (int i = 0; i < 3; ++i) {
        tabs[i] = box("Tab" + std::to_string(i), canvas, {-300.0f + 300 * i, 0}, {200, 100})
                      ->AddComponent<Toggle>();
        // Set before the tab joins the group and without an event, so the group starts with
        // exactly one tab on.
        tabs[i]->SetIsOnWithoutNotify(i == 0);
        tabs[i]->group = group;
    }
    std::vector<bool> changes;
    tabs[1]->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    input.click("UI/Tab1");
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_FALSE(tabs[0]->isOn()) << "the group switched the other one off";
    // A click on the tab that is already on must neither switch it off nor raise an event, which
    // is why the list below holds a single entry.
    input.click("UI/Tab1");
    EXPECT_TRUE(tabs[1]->isOn()) << "the group keeps one on";
    EXPECT_EQ(changes, std::vector<bool>{true});

    GameObject* bar = box("Bar", canvas, {0, -500}, {1000, 40});
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    // Three steps leave the values 0, 0.5 and 1.
    scrollbar->numberOfSteps = 3;
    const Vector2 c = support::InputDriver::centreOf(*bar);
    // Start and end are the same, so this is a press in place. It is 700 px along a bar of 1000,
    // or 0.7, which is nearer to 0.5 than to 1.
    input.drag("UI/Bar", {c.x + 200, c.y}, {c.x + 200, c.y}, 1);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.5f) << "0.7 snaps to the middle step";
}

TEST_F(UiEvents, BackKeyIsDownForOneFrameThenUp) {
    std::vector<std::string> frames;
    // Writes one string per frame with a letter for down, held and up, so the test sees the exact
    // frame in which each state holds.
    struct Probe : Behaviour {
        std::vector<std::string>* out = nullptr;
        void Update() override {
            out->push_back(std::string(Input::GetKeyDown(KeyCode::Escape) ? "D" : "-") +
                           (Input::GetKey(KeyCode::Escape) ? "H" : "-") +
                           (Input::GetKeyUp(KeyCode::Escape) ? "U" : "-"));
        }
    };
    // The pointer has to be set before the first frame, as Update writes through it without a
    // check.
    GameObject::Create("Probe")->AddComponent<Probe>()->out = &frames;
    stepFrames(1);
    // Runs two frames by itself, one with the key down and one with it released; with the single
    // frames before and after it that makes the four entries below.
    input.pressBack();
    stepFrames(1);
    EXPECT_EQ(frames, (std::vector<std::string>{"---", "DH-", "--U", "---"}));
}

TEST_F(UiEvents, CanvasScalerFitsTheReferenceResolution) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    scaler->matchWidthOrHeight = 0.5f;
    stepFrames(1);
    // 1080 / 540 and 1920 / 960 are both 2, so the match between width and height makes no
    // difference here.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
    // The canvas is sized in its own units, the screen divided by the scale, so its children can
    // be placed as if on the reference screen.
    EXPECT_EQ(canvas->rectTransform()->sizeDelta(), (Vector2{540, 960}));
    // Half width, full height: halfway in log space is 1/sqrt(2).
    Screen::setResolution(540, 1920);
    // The width ratio is 540 / 1080 = 0.5 and the height ratio 1. A plain average would give 0.75,
    // which the check below would refuse.
    scaler->referenceResolution = {1080, 1920};
    stepFrames(1);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 0.70710678f, 1e-5f);

    // A button placed in canvas units is still hit where it shows.
    Screen::setResolution(1080, 1920);
    int clicks = 0;
    // Screen and reference are equal again, so the scale is 1 and the button shows at 540, 1260.
    button("OK", canvas, {0, 300}, clicks);
    stepFrames(1);
    EXPECT_TRUE(input.click("UI/OK"));
    EXPECT_EQ(clicks, 1);
}

// A control placed past the screen's edge cannot be pressed, by the finger or by the hit test, and a
// drag that runs off the edge ends where the screen last felt it.
TEST_F(UiEvents, NothingOffTheScreenCanBeTouched) {
    int inside = 0, beyond = 0;
    button("Inside", canvas, {0, 0}, inside);
    button("Beyond", canvas, {0, 1100}, beyond);  // its centre 140 px above the top edge
    stepFrames(1);
    const GameObject& off = *GameObject::Find("UI/Beyond");
    const Vector2 centre = PointerGesture::CentreOf(off);
    ASSERT_GT(centre.y, 1920.0f);
    EXPECT_EQ(EventSystem::current()->RaycastTop(centre), nullptr);
    // Refused as a whole: the call returns false and leaves no half-finished press behind.
    EXPECT_FALSE(input.finger().Click(off));
    EXPECT_FALSE(input.finger().down()) << "the finger never went down";
    EXPECT_EQ(beyond, 0);
    // A backdrop larger than the screen: only the screen's part of it is hit.
    box("Backdrop", canvas, {0, 0}, {4000, 4000})->SetAsFirstSibling();
    stepFrames(1);
    EXPECT_NE(EventSystem::current()->RaycastTop({1079.5f, 0}), nullptr);
    // The screen includes 0 but not its full width or height: 1079.5, 0 is still hit above, while
    // x 1080 and y 1920 are already outside.
    for (Vector2 edge : {Vector2{-1, 960}, Vector2{1080, 960}, Vector2{540, -0.5f}, Vector2{540, 1920}}) {
        EXPECT_EQ(EventSystem::current()->RaycastTop(edge), nullptr) << edge.x << ", " << edge.y;
        EXPECT_FALSE(input.finger().Press(edge));
        EXPECT_FALSE(input.finger().down());
    }

    EXPECT_TRUE(input.click("UI/Inside"));
    EXPECT_EQ(inside, 1);
    PointerGesture& finger = input.finger();
    ASSERT_TRUE(finger.Press({540, 960}, GameObject::Find("UI/Inside")));
    // The last place on the screen, and so where the release will count, far from the button in
    // the middle.
    finger.Move({540, 1900});
    finger.Move({540, 2500});
    EXPECT_EQ(finger.position(), (Vector2{540, 1900})) << "past the edge the finger is not felt";
    finger.Release();
    EXPECT_EQ(inside, 1) << "released away from the button";
}

TEST_F(UiEvents, SliderAndInputFieldFollowThePlayer) {
    GameObject* go = box("Volume", canvas, {0, 0}, {1000, 50});
    auto* slider = go->AddComponent<Slider>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    const Vector2 c = support::InputDriver::centreOf(*go);
    // The slider runs from c.x - 500 to c.x + 500. The press at -250 gives 250 / 1000 = 0.25 and
    // the one move to the right end gives 1.
    input.drag("UI/Volume", {c.x - 250, c.y}, {c.x + 500, c.y}, 1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // One event for the press and one for the move; the release must add none.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[0], 0.25f);

    GameObject* code = box("Code", canvas, {0, -300}, {400, 80});
    auto* field = code->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 6;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    EXPECT_EQ(field->keyboardType(), InputField::KeyboardType::NumberPad);
    // The filter comes before the limit: dropping the letter and the minus, which is not in front,
    // leaves 12345678, cut to 123456. Cutting to six characters first would leave only 1234.
    EXPECT_TRUE(input.type("UI/Code", "12a34-5678"));
    EXPECT_EQ(ended, "123456");
    EXPECT_FALSE(field->isFocused());

    // A number pad asked for on its own keeps the field's own filter: a standard field takes any text.
    auto* pad = box("Pad", canvas, {0, -420}, {400, 80})->AddComponent<InputField>();
    // Changes only which keyboard is shown; the content type stays as it was, so letters and the
    // minus are kept below.
    pad->setKeyboardType(InputField::KeyboardType::NumberPad);
    EXPECT_EQ(pad->keyboardType(), InputField::KeyboardType::NumberPad);
    EXPECT_TRUE(input.type("UI/Pad", "ab-12"));
    EXPECT_EQ(pad->text(), "ab-12");
}

}  // namespace
