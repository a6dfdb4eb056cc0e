// The autoplay driver's solvers for the dial and mechanism puzzles: turns and drags as a player's
// finger makes them (round the dial, each hand to its place), and taps for the rest; the answers read
// off the panel.
#include <array>
#include <cmath>
#include <cstdlib>

#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "base/TextFields.h"
#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "panels/puzzles/ClipOrganPanel.h"
#include "panels/puzzles/EavesdropperOrganPanel.h"
#include "panels/puzzles/LibraOrganPanel.h"
#include "panels/puzzles/WallClockOrganPanel.h"

namespace {

// Turns, each then read off the dial, before the solver gives a number up.
constexpr int kDialTries = 8;
// Degrees a turn may come out beyond what was turned as the finger goes down and lifts.
constexpr int kMostSlip = 3;
constexpr int kBalanceCheckFrames = 10;

// The number the dial shows beside it; before it was first turned, the mark's place.
int ShownNumber(const ClipOrganPanel& lock) {
    if (lock.Clip_Value)
        if (const auto shown = textfields::ReadInt(lock.Clip_Value->text)) return *shown;
    return lock.CORO->Reading();
}

// The signed turn, counter-clockwise when positive, that takes the dial from `shown` to `number` the
// shorter way round.
int DegreesTo(int shown, int number) {
    const int ahead = ((number - shown) % 360 + 360) % 360;
    return ahead <= 180 ? ahead : ahead - 360;
}

// As a person turns a dial: reads its number, turns it by the difference, reads again. The dial may
// slip a degree or so as the finger goes down, by how it was last let go, so each turn allows for
// what the last turn after one the same way round slipped. True when the lock took the number.
bool TurnDialTo(ClipOrganPanel& lock, int number, engine::PointerGesture& finger) {
    engine::terminal::Hands hands = SolverTaps::HandsOf(finger);
    const engine::GameObject& dial = *lock.CORO->gameObject();
    const int before = lock.whichkeycheck;
    // The slip seen after a counter-clockwise turn ([0]) and after a clockwise one ([1]).
    std::array<int, 2> slip{0, 0};
    std::size_t last = 0;
    for (int attempt = 0; attempt < kDialTries && lock.whichkeycheck == before; ++attempt) {
        const int shown = ShownNumber(lock);
        const int wanted = DegreesTo(shown, number);
        const int degrees = wanted == 0 ? 0 : wanted - slip[last];
        // On the number but not taken yet (it stood there before it was turned): a touch lets it go there.
        if (!(degrees == 0 ? hands.Tap(dial) : hands.Turn(dial, static_cast<float>(-degrees)))) return false;
        // A miss wider than a slip was a misread (a number left beside the dial from an earlier
        // visit): it teaches nothing about the next turn.
        const int missed = DegreesTo(shown, ShownNumber(lock)) - degrees;
        slip[last] = std::abs(missed) <= kMostSlip ? missed : 0;
        if (degrees != 0) last = degrees > 0 ? 0 : 1;
    }
    return lock.whichkeycheck != before;
}

bool SolveDial(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& lock = static_cast<ClipOrganPanel&>(panel);
    if (!lock.CORO) return false;
    const std::vector<int> numbers = lock.Combination();
    for (std::size_t next = static_cast<std::size_t>(std::max(lock.whichkeycheck, 0)); next < numbers.size();
         ++next)
        if (numbers[next] < 0 || !TurnDialTo(lock, numbers[next], finger)) return false;
    return true;  // the pass box shows; the driver reads it until it closes the lock
}

// Drags a hand by its grip until it points `reading` degrees counter-clockwise from twelve: from
// the grip towards where the hand's tip should be.
bool SetHand(const engine::Ref<engine::GameObject>& hand, const engine::Ref<engine::EventTrigger>& grip,
             float reading, engine::PointerGesture& finger) {
    if (!hand || !grip) return false;
    const engine::Vector2 pivot = engine::terminal::PressPoint(*hand);
    const engine::Vector2 start = engine::terminal::PressPoint(*grip->gameObject());
    const float reach = engine::Vector2::Distance(pivot, start);
    const engine::Vector2 way = pivot + engine::math::rotate({0, reach}, reading) - start;
    const float degrees = std::atan2(way.x, way.y) / engine::math::kDegToRad;
    return SolverTaps::HandsOf(finger).DragBy(*grip->gameObject(), degrees, way.magnitude());
}

bool SolveClock(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& clock = static_cast<WallClockOrganPanel&>(panel);
    if (clock.isFinished) return SolverTaps::Tap(clock.exitButton, finger);
    constexpr float kHour = (WallClockOrganPanel::kHourFrom + WallClockOrganPanel::kHourTo) / 2;
    constexpr float kMinute = (WallClockOrganPanel::kMinuteFrom + WallClockOrganPanel::kMinuteTo) / 2;
    return SetHand(clock.hPin, clock.hBtn, kHour, finger) &&
           SetHand(clock.mPin, clock.mBtn, kMinute, finger) && clock.isFinished;
}

// The loads are the story's: the player taps a plate and watches the beam come to rest.
bool SolveBalance(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& balance = static_cast<LibraOrganPanel&>(panel);
    const int frames = static_cast<int>(1 / balance.speed) * 4 + 20;
    auto restful = [&] {
        for (int frame = 0; frame < frames && balance.onChange; ++frame) finger.Hold(1);
        return !balance.onChange;
    };
    if (!restful() || !SolverTaps::Tap(balance.leftPlateButton, finger)) return false;
    finger.Hold(kBalanceCheckFrames);  // the plate's check follows a tenth of a second later
    return restful();
}

bool TapPart(const engine::Ref<OrganPanel_Object>& part, engine::PointerGesture& finger) {
    return part && SolverTaps::Tap(part->OrganPanelObject_Button, finger);
}

// Each wire from its plug to the place that wants it, then the manual and the card with their items.
bool SolveBuggingDevice(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& device = static_cast<EavesdropperOrganPanel&>(panel);
    for (std::size_t wire = 0; wire < device.Wire_OPO.size(); ++wire) {
        if (!device.Wire_OPO[wire] || device.Wire_OPO[wire]->pass) continue;
        const EavesdropperOrganPanel_Object* plug = nullptr;
        const EavesdropperOrganPanel_Object* place = nullptr;
        for (const auto& ref : device.Wire_OPO) {
            const auto* part = dynamic_cast<const EavesdropperOrganPanel_Object*>(ref.get());
            if (!part) continue;
            if (part->define_id == static_cast<int>(wire) && !part->pass) plug = part;
            if (part->correct_id == static_cast<int>(wire)) place = part;
        }
        if (!plug || !place || !SolverTaps::Tap(plug->OrganPanelObject_Button, finger) ||
            !SolverTaps::Tap(place->OrganPanelObject_Button, finger))
            return false;
    }
    if (!device.stage2) return false;
    const engine::Ref<OrganPanel_Object>& manual = device.Open_InstuctionManual_OPO;
    const engine::Ref<UGUI_Panel_UI_Control>& manualText = device.InstuctionManualMessageBox_Panel;
    for (const auto& part : {manual, device.SimCard_OPO}) {
        if (!part || part->pass) continue;
        if (!SolverTaps::HoldBagItem(part->useitem_id, finger) || !TapPart(part, finger) || !part->pass)
            return false;
        // The manual opened, it is read (a tap on it shows its text) and put away.
        if (part == manual && manualText &&
            (!TapPart(manual, finger) ||
             !PlainPanelSolvers::PutAway(*manualText, device.InstuctionManualMessageBox_Button.get(),
                                         finger)))
            return false;
    }
    return SolverTaps::Tap(device.btnExit, finger);
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(ClipOrganPanel, SolveDial);
AUTOPLAY_REGISTER_SOLVER(WallClockOrganPanel, SolveClock);
AUTOPLAY_REGISTER_SOLVER(LibraOrganPanel, SolveBalance);
AUTOPLAY_REGISTER_SOLVER(EavesdropperOrganPanel, SolveBuggingDevice);
