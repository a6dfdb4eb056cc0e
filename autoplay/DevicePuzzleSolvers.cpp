// The autoplay driver's solvers for the scene devices and the phone conversation: the call answered,
// every thing thrown, the channels gone through, the mirror wiped, the conversation read to its end.
#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/terminal/Hands.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/GeneralMessengingPanel.h"
#include "panels/puzzles/KeyboardPanel.h"
#include "panels/puzzles/PhoneCallingOrganPanel.h"
#include "panels/puzzles/S1C4TVOrganPanel.h"
#include "panels/puzzles/S1C6MirrorClean_OrganPanel.h"
#include "panels/puzzles/ThrowItem_OrganPanel.h"

namespace {

constexpr int kWaitFrames = 30;
// Circles of the finger tried on the mirror before the driver gives it up.
constexpr int kMaxWipes = 100;

// Answers a call that has a voice: it runs the voice and hangs up by itself. A call without one would
// stay on with dead buttons, so when declining leads somewhere it is declined.
bool SolveCall(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& call = static_cast<PhoneCallingOrganPanel&>(panel);
    if (call.AndroidAnswerButton && call.AndroidAnswerButton->interactable) {
        if (call.VoiceNumber == -1 && !call.DeclineTrigger_String.empty() &&
            call.DeclineTrigger_String != "-1")
            return SolverTaps::Tap(call.AndroidDeclineButton, finger);
        return SolverTaps::Tap(call.AndroidAnswerButton, finger);
    }
    finger.Hold(kWaitFrames);
    return call.VoiceNumber != -1 || !call.IsOpen();
}

// Throws what fills the slots, one at a time, each after the last one's wait, and watches the last
// one's second out (the outcome comes after it); then the fallen enemy is tapped.
bool SolveThrow(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& fight = static_cast<ThrowItem_OrganPanel&>(panel);
    bool threw = false;
    for (std::size_t slot = 0; slot < fight.damage.size() && slot < fight.projectileButtonSlots.size();
         ++slot) {
        const auto& button = fight.projectileButtonSlots[slot];
        if (!button || !button->gameObject()->activeSelf()) continue;
        for (int frame = 0; frame < 4 * kWaitFrames && !fight.clickable; ++frame) finger.Hold(1);
        if (!SolverTaps::Tap(button, finger)) return false;
        threw = true;
    }
    // Each throw's second runs out, the last one's with the outcome.
    auto enemyDown = [&] { return fight.enemyDown && fight.enemyDown->gameObject()->activeSelf(); };
    for (int frame = 0; frame < 4 * kWaitFrames && !fight.clickable && !enemyDown() && fight.IsOpen();
         ++frame)
        finger.Hold(1);
    if (threw) return true;
    return enemyDown() && SolverTaps::Tap(fight.enemyDown, finger);
}

// Every channel once, then off and away.
bool SolveTelevision(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& tv = static_cast<S1C4TVOrganPanel&>(panel);
    if (tv.stage < 3) return SolverTaps::Tap(tv.TVButton, finger);
    return SolverTaps::Tap(tv.ExitButton, finger);
}

// Wipes inside the mirror with circles of the finger until the wipe is complete, then watches the
// rest.
bool SolveMirror(OrganPanel& panel, engine::PointerGesture& finger) {
    const MaskCamera* mask = nullptr;
    for (const MaskCamera* candidate : engine::FindObjectsOfType<MaskCamera>())
        if (candidate->mirrorPanel.get() == &panel) mask = candidate;
    if (!mask || mask->allclear) return false;  // the story takes it from here
    engine::terminal::Hands hands = SolverTaps::HandsOf(finger);
    for (int circle = 0; circle < kMaxWipes && mask->count < MaskCamera::kWipeSeconds; ++circle)
        if (!hands.Turn(*panel.gameObject(), 360)) return false;
    for (int frame = 0; frame < 2000 && !mask->allclear; ++frame) finger.Hold(1);
    return mask->allclear;
}

// Beside the keyboard: the area round it, pressed where the keyboard leaves it showing.
bool SolveKeyboard(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& keyboard = static_cast<KeyboardPanel&>(panel);
    if (!SolverTaps::Tap(keyboard.Keyboard, finger)) return false;
    if (keyboard.act && !SolverTaps::Tap(keyboard.Keyboard, finger)) return false;
    return SolverTaps::Tap(keyboard.Outofarea, finger) && !keyboard.IsOpen();
}

// A phone screen that only shows what is set on it goes away by its exit.
engine::Button* PhoneScreenExit(UGUI_Panel_UI_Control& panel) {
    return static_cast<PhoneMessagePanel&>(panel).ExitButton.get();
}

// One tap per message and per held trigger; after the last the phone is put away.
bool SolveConversation(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& phone = static_cast<GeneralMessengingPanel&>(panel);
    if (phone.isTrigger || static_cast<std::size_t>(phone.popIndex) < phone.messageTextID.size())
        return SolverTaps::Tap(phone.screenTouch, finger);
    return SolverTaps::Tap(phone.exitButton, finger);
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(PhoneCallingOrganPanel, SolveCall);
AUTOPLAY_REGISTER_SOLVER(ThrowItem_OrganPanel, SolveThrow);
AUTOPLAY_REGISTER_SOLVER(S1C4TVOrganPanel, SolveTelevision);
AUTOPLAY_REGISTER_SOLVER(S1C6MirrorClean_OrganPanel, SolveMirror);
AUTOPLAY_REGISTER_SOLVER(KeyboardPanel, SolveKeyboard);
AUTOPLAY_REGISTER_SOLVER(GeneralMessengingPanel, SolveConversation);
AUTOPLAY_REGISTER_PLAIN_PANEL(PhoneMessagePanel, PhoneScreenExit);
