// The autoplay driver's solvers for the code puzzles: each reads the answer off the panel, as a
// walkthrough would, and enters it through the panel's own keys and field.
#include <algorithm>

#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/AllPassCodeOrganPanel.h"
#include "panels/puzzles/ClipMillion_OrganPanel.h"
#include "panels/puzzles/PasswordKeyOragnPanel.h"
#include "panels/puzzles/PhonePasswordKeyOragnPanel.h"
#include "panels/puzzles/TelephoneOrganPanel.h"

namespace {

bool SolveDoorKeypad(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& keypad = static_cast<PasswordKeyOragnPanel&>(panel);
    if (!SolverTaps::Tap(keypad.Clean_Button, finger)) return false;
    if (!SolverTaps::TypeDigits(keypad.Number_Button, keypad.password, finger)) return false;
    return SolverTaps::Tap(keypad.Enter_Button, finger);
}

// Unlocked, the phone is put away at once: its report may start the story, which must not find it open.
bool SolvePhoneLock(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& phone = static_cast<PhonePasswordKeyOragnPanel&>(panel);
    if (!phone.clean) {
        if (!SolverTaps::Tap(phone.Clean_Button, finger)) return false;
        if (!SolverTaps::TypeDigits(phone.Number_Button, phone.password, finger) || !phone.clean)
            return false;
    }
    return SolverTaps::Tap(phone.Exit_Button, finger);
}

// Turns each wheel until it shows its right picture; only a turn reports, so a lock that already shows
// its code (as a new one may) has one wheel turned full circle.
bool SolveWheels(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& lock = static_cast<AllPassCodeOrganPanel&>(panel);
    const std::size_t wheels = lock.correctPasscode.size();
    if (wheels == 0 || wheels != lock.inputPasscode.size() || lock.codeButtons.size() < wheels) return false;
    // A wheel wraps to its first position past its last picture; without pictures it stays there.
    const int positions = std::max<int>(static_cast<int>(lock.codeImages.size()), 1);
    auto turn = [&](std::size_t wheel) {
        return lock.codeButtons[wheel] && SolverTaps::Click(finger, *lock.codeButtons[wheel]->gameObject());
    };
    bool turned = false;
    for (std::size_t i = 0; i < wheels; ++i) {
        if (lock.correctPasscode[i] < 0 || lock.correctPasscode[i] >= positions) return false;
        for (int t = 0; t < positions && lock.inputPasscode[i] != lock.correctPasscode[i]; ++t, turned = true)
            if (!turn(i)) return false;
        if (lock.inputPasscode[i] != lock.correctPasscode[i]) return false;
    }
    for (int t = 0; !turned && t < positions; ++t)
        if (!turn(0)) return false;
    return lock.CheckCodeCorrect();
}

// Dials the number key by key; once it is dialled right the player hangs up at once, before the chat
// part it starts leads the story on.
bool SolveTelephone(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& phone = static_cast<TelephoneOrganPanel&>(panel);
    const engine::Ref<engine::Button> exit =
        phone.Exit_Button ? phone.Exit_Button->GetComponent<engine::Button>() : nullptr;
    auto hangUp = [&] { return !phone.IsOpen() || SolverTaps::Tap(exit, finger); };
    if (phone.allFilled) {
        if (phone.passwordBuilder == phone.password || !phone.Clean_Button) return hangUp();
        if (!SolverTaps::Tap(phone.Clean_Button, finger)) return false;
    }
    for (const char c : phone.password) {
        const IntercomOrgan_NumObject* found = nullptr;
        for (const auto& key : phone.Number_Button)
            if (key && key->keyChar == std::string(1, c)) found = key.get();
        if (!found || !SolverTaps::Tap(found->NumberButton, finger)) return false;
    }
    return (phone.allFilled || !phone.IsOpen()) && hangUp();
}

bool SolveCodeField(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& clip = static_cast<ClipMillion_OrganPanel&>(panel);
    if (!SolverTaps::Type(clip.passwordfield, clip.getkey(), finger)) return false;
    return SolverTaps::Tap(clip.EnterButton, finger);
}

}  // namespace

AUTOPLAY_REGISTER_SOLVER(TelephoneOrganPanel, SolveTelephone);
AUTOPLAY_REGISTER_SOLVER(ClipMillion_OrganPanel, SolveCodeField);
AUTOPLAY_REGISTER_SOLVER(PasswordKeyOragnPanel, SolveDoorKeypad);
AUTOPLAY_REGISTER_SOLVER(PhonePasswordKeyOragnPanel, SolvePhoneLock);
AUTOPLAY_REGISTER_SOLVER(AllPassCodeOrganPanel, SolveWheels);
