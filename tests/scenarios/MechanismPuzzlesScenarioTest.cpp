// The dial, the wall clock, the balance and the bugging device through their templates, played
// through the input road: drags about the dial and of the hands, taps on plates and wires.
#include <cmath>
#include <memory>

#include "engine/Angles.h"
#include "engine/Transform.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Item.h"
#include "foundation/MessageBox.h"
#include "panels/puzzles/ClipOrganPanel.h"
#include "panels/puzzles/EavesdropperOrganPanel.h"
#include "panels/puzzles/LibraOrganPanel.h"
#include "panels/puzzles/WallClockOrganPanel.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "tests/support/PuzzleFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class MechanismPuzzlesScenarioTest : public PuzzleTemplateFixture {
protected:
    // Round the dial from where it stands until it reads `number` (or `frames` moves), then let go.
    void turnDial(ClipOrganPanel& lock, int number, float sense = 1, int frames = 2000) {
        const Vector2 centre = engine::PointerGesture::CentreOf(*lock.CORO->gameObject());
        float at = 0;
        auto& finger = input.finger();
        ASSERT_TRUE(finger.Press(centre + engine::math::rotate({60, 0}, at), lock.CORO->gameObject()));
        for (int move = 0; move < frames && lock.CORO->Reading() != number; ++move) {
            at += sense * 12;
            finger.Move(centre + engine::math::rotate({60, 0}, at));
        }
        finger.Release();
    }
    // Drags the hand by its grip to point `reading` degrees counter-clockwise from twelve.
    bool setHand(const engine::Ref<engine::GameObject>& hand, const engine::Ref<engine::EventTrigger>& grip,
                 float reading) {
        const Vector2 pivot = engine::PointerGesture::CentreOf(*hand);
        const Vector2 start = engine::PointerGesture::CentreOf(*grip->gameObject());
        const float reach = Vector2::Distance(pivot, start);
        auto& finger = input.finger();
        const bool landed = finger.Press(start, grip->gameObject());
        finger.MoveTo(pivot + engine::math::rotate({0, reach}, reading), 6);
        finger.Release();
        return landed;
    }
    static bool boxOpen() { return MessageBox::Share() && MessageBox::Share()->IsOpen(); }
};

TEST(DialRules, TheTurnFollowsTheQuarterAndTheMotionAndTheStepIsTheDistanceClamped) {
    const Vector3 centre{0, 0, 0};
    struct Case {
        const char* what;
        Vector3 previous, pointer;
        float turn;
    };
    const Case cases[] = {
        {"upper right, rightward: clockwise", {1, 1}, {1.5f, 1}, -2},
        {"upper right, leftward: nothing", {1.5f, 1}, {1, 1}, 0},
        {"upper right, left and up: counter-clockwise", {1.5f, 1}, {1, 1.2f}, 2},
        {"lower right, right and up: counter-clockwise", {1, -1}, {1.2f, -0.8f}, 2},
        {"lower right, left and down: clockwise", {1.2f, -1}, {1, -1.2f}, -2},
        {"upper left, left and down: counter-clockwise", {-1, 1}, {-1.2f, 0.8f}, 2},
        {"upper left, right and up: clockwise", {-1.2f, 0.8f}, {-1, 1}, -2},
        {"lower left, right and down: counter-clockwise", {-1.2f, -1}, {-1, -1.2f}, 2},
        {"lower left, left and up: clockwise", {-1, -1.2f}, {-1.2f, -1}, -2},
        {"lower left, still: nothing", {-1, -1}, {-1, -1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipOrgan_RotateObject::TurnFor(centre, c.pointer, c.previous, 2), c.turn) << c.what;
    struct Step {
        Vector3 pointer;
        float step;
    };
    for (const Step& s : {Step{{0.2f, 0.1f}, 1}, Step{{3, 4}, 5}, Step{{20, 0}, 9}, Step{{0, -9.5f}, 9}})
        EXPECT_FLOAT_EQ(ClipOrgan_RotateObject::StepFor(s.pointer), s.step);
}

TEST_F(MechanismPuzzlesScenarioTest, TheDialTakesEachNumberInOrderAndReportsOnceAfterItsBox) {
    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "20;340;x");
    ASSERT_TRUE(lock && lock->CORO);
    EXPECT_TRUE(logged("combination entry 2 'x' is not a whole number"));
    EXPECT_EQ(lock->Combination(), (std::vector<int>{20, 340, -1}));
    // A broken entry never matches: this key stays locked; the story's own keys are numbers.
    lock->setOrganKey("20;340");
    lock->Open();
    stepFrames(1);
    EXPECT_EQ(lock->whichkeycheck, 0);

    turnDial(*lock, 15);
    EXPECT_EQ(lock->CORO->Get_RotateValue(), 15);
    EXPECT_EQ(lock->whichkeycheck, 0) << "a wrong reading changes nothing";
    EXPECT_EQ(lock->Clip_Value->text, "15");
    turnDial(*lock, 20);
    EXPECT_EQ(lock->whichkeycheck, 1);
    EXPECT_EQ(lock->State_Text->text, "unlock!");
    turnDial(*lock, 340, -1);  // back past 0
    EXPECT_EQ(lock->whichkeycheck, 2);
    ASSERT_TRUE(boxOpen());
    EXPECT_EQ(MessageBox::Share()->MessageBox_Message->text, "通過");

    // The box lies over the dial; a release that still reaches the dial then changes nothing: one
    // report, one close.
    EXPECT_FALSE(engine::PointerGesture::Lands(*lock->CORO->gameObject(),
                                               engine::PointerGesture::CentreOf(*lock->CORO->gameObject())));
    lock->CORO->OnPointerUp(*std::make_unique<engine::PointerEventData>());
    EXPECT_TRUE(logged("is already open; release ignored"));
    EXPECT_EQ(lock->whichkeycheck, 2);
    EXPECT_EQ(reports(), 0);
    EXPECT_TRUE(lock->IsOpen());
    step(3.2);
    EXPECT_FALSE(boxOpen());
    EXPECT_EQ(reports(), 1);
    EXPECT_TRUE(hotspot->organ_processed);
    EXPECT_FALSE(lock->IsOpen());

    // Every opening starts the combination again, from an unturned dial.
    lock->Open();
    EXPECT_EQ(lock->whichkeycheck, 0);
    EXPECT_EQ(lock->CORO->Reading(), 0);
    EXPECT_EQ(lock->CORO->Get_RotateValue(), ClipOrgan_RotateObject::kNoReading);
}

// Put away while the solved lock's box shows: the lock reports at once, so the save made on the way
// out holds it; the box's own end then reports nothing more.
TEST_F(MechanismPuzzlesScenarioTest, ADialSolvedDuringItsBoxIsReportedWhenTheGameIsPutAway) {
    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "20");
    ASSERT_TRUE(lock && lock->CORO);
    turnDial(*lock, 20);
    ASSERT_TRUE(boxOpen());
    ASSERT_EQ(reports(), 0);
    engine().setApplicationFocus(false);
    engine().setApplicationPause(true);
    EXPECT_EQ(reports(), 1);
    EXPECT_TRUE(hotspot->organ_processed);
    EXPECT_FALSE(lock->IsOpen());
    engine().setApplicationPause(false);
    engine().setApplicationFocus(true);
    step(3.2);
    EXPECT_EQ(reports(), 1);
    EXPECT_FALSE(lock->IsOpen());
}

TEST_F(MechanismPuzzlesScenarioTest, ALockedDialDoesNotTurnAndAFullTurnReads360NotZero) {
    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "0");
    lock->setOrganKey("7");
    lock->Open();
    ASSERT_TRUE(lock);
    lock->CORO->puzzle_lock = true;
    turnDial(*lock, 5, 1, 30);
    EXPECT_EQ(lock->CORO->Reading(), 0);
    lock->CORO->puzzle_lock = false;
    lock->CORO->transform()->setLocalEulerAngles({0, 0, 359.6f});
    EXPECT_EQ(lock->CORO->Reading(), 360);
    turnDial(*lock, 360, 1, 0);  // a press and release where it stands
    EXPECT_EQ(lock->CORO->Get_RotateValue(), 360);
    lock->setOrganKey("0");
    lock->Open();
    lock->CORO->transform()->setLocalEulerAngles({0, 0, 359.6f});
    turnDial(*lock, 360, 1, 0);
    EXPECT_EQ(lock->whichkeycheck, 0) << "360 is not 0";
}

TEST_F(MechanismPuzzlesScenarioTest, TheClockWantsBothHandsRightAndThenFiresOnceAndGoesDead) {
    auto* clock = open<WallClockOrganPanel>("WallClockOrganPanel");
    ASSERT_TRUE(clock);
    clock->triggerOnComplete = "1119";
    clock->triggerOnExit = "1120";
    engine::Log::clear();
    ASSERT_TRUE(setHand(clock->mPin, clock->mBtn, 330));
    ASSERT_TRUE(setHand(clock->hPin, clock->hBtn, 66));
    EXPECT_NEAR(engine::angles::LocalZ(*clock->hPin->transform()), 66, 0.01f);
    EXPECT_NEAR(engine::angles::LocalZ(*clock->mPin->transform()), 330, 0.01f);
    EXPECT_FALSE(clock->isFinished) << "the hour hand at 66 is off the time";
    EXPECT_FALSE(logged("TRIGGER ID IS : 1119"));
    ASSERT_TRUE(setHand(clock->hPin, clock->hBtn, 58));
    EXPECT_TRUE(clock->isFinished);
    EXPECT_EQ(logCount("TRIGGER ID IS : 1119"), 1);
    // The hands no longer take the finger, and further releases fire nothing.
    setHand(clock->hPin, clock->hBtn, 120);
    EXPECT_NEAR(engine::angles::LocalZ(*clock->hPin->transform()), 58, 0.01f);
    EXPECT_EQ(logCount("TRIGGER ID IS : 1119"), 1);
    // The exit only fires its trigger: closing is the story's.
    ASSERT_TRUE(tap(clock->exitButton));
    EXPECT_TRUE(logged("TRIGGER ID IS : 1120"));
    EXPECT_TRUE(clock->IsOpen());
}

// The balance's movement from the loads, counted in physics steps.
TEST_F(MechanismPuzzlesScenarioTest, TheBalanceTiltsOverTwentyStepsAndFiresOnEveryLevelRest) {
    auto* balance = place<LibraOrganPanel>("LibraOrganPanel");
    ASSERT_TRUE(balance);
    auto* left = engine::GameObject::Create("Left")->AddComponent<GamePlayScene_ObjectSet>();
    auto* right = engine::GameObject::Create("Right")->AddComponent<GamePlayScene_ObjectSet>();
    balance->leftChecker = left;
    balance->rightChecker = right;
    balance->successTrigger = "1119";
    struct Case {
        int left, right;
        float reading;
        bool fires;
        bool moves;
    };
    const Case cases[] = {
        {2, 1, 20, false, true},                          // the heavier left goes down
        {1, 3, 340, false, true},                         // across level to the other side, the shorter way
        {2, 2, 0, true, true},                            // back up through 360, which reads level
        {3, 3, 0, false, false},                          // already level: nothing moves and nothing fires
        {0, 4, 340, false, true}, {5, 5, 0, true, true},  // level again: it fires again
    };
    bool opened = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " against " + std::to_string(c.right));
        left->stateIndex = c.left;
        right->stateIndex = c.right;
        engine::Log::clear();
        if (!opened) {
            balance->Open();  // balances as it is enabled
            opened = true;
        } else {
            ASSERT_TRUE(tap(balance->rightPlateButton)) << "taps are not held off at rest";
            EXPECT_TRUE(logged("CHECK BALANCE"));
        }
        step(1.0);
        EXPECT_EQ(logCount("ANGLE COMPARE : ") / 2, c.moves ? 20u : 0u) << "physics steps";
        EXPECT_NEAR(engine::angles::LocalZ(*balance->rbLever->transform()), c.reading, 0.001f);
        EXPECT_FALSE(balance->onChange);
        EXPECT_FALSE(balance->blocker->enabled());
        EXPECT_EQ(logged("TRIGGER ID IS : 1119"), c.fires);
        EXPECT_FLOAT_EQ(balance->compareDegree, c.reading);
    }
}

TEST_F(MechanismPuzzlesScenarioTest, WiresGoToTheirPlacesAndTheCardWaitsForTheWiring) {
    auto* device = open<EavesdropperOrganPanel>("EavesdropperOrganPanel");
    ASSERT_TRUE(device);
    // The template's places: place 0 wants wire 1, place 1 wire 2, place 2 wire 0; each part also
    // hands out its own wire.
    for (int id : {1001, 1002}) host->Add_Item_To_Player_Bag_Record(id);
    device->SimCard_OPO->useitem_id = 1001;
    device->Open_InstuctionManual_OPO->useitem_id = 1002;
    auto hold = [&](int id) {
        host->SetGeted_Item(nullptr);
        for (const auto& item : host->Player_Item_List)
            if (item->id == id) host->SetGeted_Item(item);
    };
    auto tapPart = [&](const engine::Ref<OrganPanel_Object>& part) {
        return tap(part->OrganPanelObject_Button);
    };
    engine::Log::clear();
    hold(1001);
    ASSERT_TRUE(tapPart(device->SimCard_OPO));
    EXPECT_FALSE(device->SimCard_OPO->pass) << "the card waits for the wiring";
    EXPECT_TRUE(host->Check_Bag_Item_Exist(1001));
    hold(0);

    ASSERT_TRUE(tapPart(device->Wire_OPO[0]));  // takes wire 0
    EXPECT_EQ(device->press_id, 0);
    EXPECT_EQ(device->WireImages[0]->color, device->colors[0]);
    ASSERT_TRUE(tapPart(device->Wire_OPO[1]));  // a wrong place
    EXPECT_FALSE(device->Wire_OPO[0]->pass);
    EXPECT_EQ(device->WireImages[0]->color, device->colors[1]);
    EXPECT_FALSE(device->press);
    ASSERT_TRUE(tapPart(device->Wire_OPO[0]));
    ASSERT_TRUE(tapPart(device->Wire_OPO[2]));  // its place
    EXPECT_TRUE(device->Wire_OPO[0]->pass);
    ASSERT_TRUE(tapPart(device->Wire_OPO[0]));  // a right wire's part no longer hands it out
    EXPECT_FALSE(device->press);
    for (int w : {1, 2}) {
        ASSERT_TRUE(tapPart(device->Wire_OPO[static_cast<std::size_t>(w)]));
        ASSERT_TRUE(tapPart(device->Wire_OPO[static_cast<std::size_t>(w - 1)]));
    }
    EXPECT_TRUE(device->Redlight->enabled());
    EXPECT_TRUE(device->stage2);
    EXPECT_EQ(logCount("TRIGGER ID IS : 172"), 1);

    // A socket of its own that hands out wire 0 again: laid at a wrong place it is no longer right,
    // while the lamp stays lit.
    engine::GameObject* at =
        engine::GameObject::Create("Socket", device->Wire_OPO[0]->gameObject()->parent());
    at->SetActive(false);
    at->UseRectTransform()->setSizeDelta({160, 160});
    at->rectTransform()->setAnchoredPosition({0, -150});
    at->AddComponent<engine::Image>();
    auto* socket = at->AddComponent<EavesdropperOrganPanel_Object>();
    socket->OrganPanelObject_Button = at->AddComponent<engine::Button>();
    socket->EDOP = device;
    socket->define_id = 0;
    socket->correct_id = 2;
    at->SetActive(true);
    stepFrames(1);
    ASSERT_TRUE(tap(socket->OrganPanelObject_Button));
    EXPECT_EQ(device->press_id, 0);
    ASSERT_TRUE(tapPart(device->Wire_OPO[1]));
    EXPECT_FALSE(device->Wire_OPO[0]->pass);
    EXPECT_TRUE(device->Redlight->enabled());

    // The manual: refused with "50" without an item, opened with its own.
    ASSERT_TRUE(tapPart(device->Open_InstuctionManual_OPO));
    EXPECT_TRUE(logged("TRIGGER ID IS : 50"));
    hold(1002);
    ASSERT_TRUE(tapPart(device->Open_InstuctionManual_OPO));
    EXPECT_TRUE(device->Open_InstuctionManual_OPO->pass);
    EXPECT_FALSE(host->Check_Bag_Item_Exist(1002));
    ASSERT_TRUE(tapPart(device->Open_InstuctionManual_OPO));
    EXPECT_TRUE(device->InstuctionManualMessageBox_Panel->IsOpen());
    ASSERT_TRUE(tap(device->InstuctionManualMessageBox_Button));
    EXPECT_FALSE(device->InstuctionManualMessageBox_Panel->IsOpen());

    // The wiring was done once: the card goes in now.
    hold(1001);
    ASSERT_TRUE(tapPart(device->SimCard_OPO));
    EXPECT_TRUE(device->SimCard_OPO->pass);
    EXPECT_TRUE(logged("TRIGGER ID IS : 139"));

    // The next opening puts the lamp out; the wires keep their places.
    ASSERT_TRUE(tap(device->btnExit));
    device->Open();
    EXPECT_FALSE(device->Redlight->enabled());
    EXPECT_TRUE(device->Wire_OPO[2]->pass);
}

// Members that no control of the three panels invokes.
TEST_F(MechanismPuzzlesScenarioTest, TheUninvokedMembersPickAHandRestartTheDialAndOpenTheManual) {
    auto* clock = open<WallClockOrganPanel>("WallClockOrganPanel");
    ASSERT_TRUE(clock);
    clock->HourOnDown();
    EXPECT_EQ(clock->targetPin.get(), clock->hPin.get());
    clock->MinuteOnDown();
    EXPECT_EQ(clock->targetPin.get(), clock->mPin.get());

    auto* lock = open<ClipOrganPanel>("ClipOrganPanel", "20;340");
    ASSERT_TRUE(lock);
    lock->whichkeycheck = 1;
    lock->Init_Organ();
    EXPECT_EQ(lock->whichkeycheck, 0);

    auto* device = open<EavesdropperOrganPanel>("EavesdropperOrganPanel");
    ASSERT_TRUE(device && device->InstuctionManualMessageBox_Panel);
    EXPECT_FALSE(device->InstuctionManualMessageBox_Panel->IsOpen());
    device->ShowInstructionMessage_OnClick();
    EXPECT_TRUE(device->InstuctionManualMessageBox_Panel->IsOpen());
}

}  // namespace
