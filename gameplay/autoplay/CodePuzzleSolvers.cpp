// The autoplay driver's solvers for the code puzzles: each reads the answer off the panel, as a
// walkthrough would, and enters it through the panel's own keys and field.
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerGesture.h"
#include "engine/ui/Selectable.h"
#include "gameplay/autoplay/PuzzleSolvers.h"
#include "gameplay/autoplay/SolverTaps.h"
#include "panels/puzzles/AllPassCodeOrganPanel.h"
#include "panels/puzzles/ClipMillion_OrganPanel.h"
#include "panels/puzzles/PasswordKeyOragnPanel.h"
#include "panels/puzzles/PhonePasswordKeyOragnPanel.h"
#include "panels/puzzles/TelephoneOrganPanel.h"

namespace {

// Clears the keypad first, since digits left from an earlier try would come before the password.
// Any tap that fails ends the attempt with false.
bool SolveDoorKeypad(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& keypad = static_cast<PasswordKeyOragnPanel&>(panel);
    if (!SolverTaps::Tap(keypad.Clean_Button, finger)) return false;
    if (!SolverTaps::TypeDigits(keypad.Number_Button, keypad.password, finger)) return false;
    return SolverTaps::Tap(keypad.Enter_Button, finger);
}

// Works over two calls: the first clears and types the password, with no enter key to press, and a
// later one finds `clean` set and taps the exit.
bool SolvePhoneLock(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& phone = static_cast<PhonePasswordKeyOragnPanel&>(panel);
    if (phone.clean) return SolverTaps::Tap(phone.Exit_Button, finger);  // unlocked: put it away
    if (!SolverTaps::Tap(phone.Clean_Button, finger)) return false;
    return SolverTaps::TypeDigits(phone.Number_Button, phone.password, finger);
}

// Turns each wheel until it shows its right picture.
bool SolveWheels(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& lock = static_cast<AllPassCodeOrganPanel&>(panel);
    // Equal lengths let the loop use one index for both lists.
    if (lock.correctPasscode.size() != lock.inputPasscode.size()) return false;
    for (std::size_t i = 0; i < lock.correctPasscode.size() && i < lock.codeButtons.size(); ++i) {
        if (!lock.codeButtons[i]) return false;
        // The number of pictures bounds the clicks, so a wheel that does not reach its picture
        // ends the attempt instead of looping forever.
        for (std::size_t turn = 0; turn < lock.codeImages.size() && lock.inputPasscode[i] != lock.correctPasscode[i];
             ++turn)
            if (!finger.Click(*lock.codeButtons[i]->gameObject())) return false;
        if (lock.inputPasscode[i] != lock.correctPasscode[i]) return false;
    }
    // The panel's own check has the last word; the loop stops at the last button and may not have
    // covered the whole code.
    return lock.CheckCodeCorrect();
}

// Dials the number key by key; once it is dialled right the player hangs up.
bool SolveTelephone(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& phone = static_cast<TelephoneOrganPanel&>(panel);
    const engine::Ref<engine::Button> exit =
        phone.Exit_Button ? phone.Exit_Button->GetComponent<engine::Button>() : nullptr;
    // A full display is either right, and the player hangs up, or wrong, and it is cleared and
    // dialled again below. Without a clear button hanging up is the only way on.
    if (phone.allFilled) {
        if (phone.passwordBuilder == phone.password || !phone.Clean_Button) return SolverTaps::Tap(exit, finger);
        if (!SolverTaps::Tap(phone.Clean_Button, finger)) return false;
    }
    // Keys are found by their character, not their position: '5' needs a key whose keyChar is "5".
    // A character without a key ends the attempt.
    for (const char c : phone.password) {
        const IntercomOrgan_NumObject* found = nullptr;
        for (const auto& key : phone.Number_Button)
            if (key && key->keyChar == std::string(1, c)) found = key.get();
        if (!found || !SolverTaps::Tap(found->NumberButton, finger)) return false;
    }
    // True once the panel counts the number as full; hanging up is left to the next call, which
    // takes the branch above.
    return phone.allFilled;
}

// The answer comes from the panel's getkey and is typed into the text field as a whole, then
// confirmed with the enter button.
bool SolveCodeField(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& clip = static_cast<ClipMillion_OrganPanel&>(panel);
    if (!SolverTaps::Type(clip.passwordfield, clip.getkey(), finger)) return false;
    return SolverTaps::Tap(clip.EnterButton, finger);
}

}  // namespace

// Each solver casts its panel without a check, so the type named here must be the one that its
// solver casts to.
AUTOPLAY_REGISTER_SOLVER(TelephoneOrganPanel, SolveTelephone);
AUTOPLAY_REGISTER_SOLVER(ClipMillion_OrganPanel, SolveCodeField);
AUTOPLAY_REGISTER_SOLVER(PasswordKeyOragnPanel, SolveDoorKeypad);
AUTOPLAY_REGISTER_SOLVER(PhonePasswordKeyOragnPanel, SolvePhoneLock);
AUTOPLAY_REGISTER_SOLVER(AllPassCodeOrganPanel, SolveWheels);
