// The autoplay driver's solvers for the computers: the password from the panel's key, then the mail
// whose sending completes the task, then out of the mail program.
#include "autoplay/PuzzleSolvers.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerGesture.h"
#include "panels/puzzles/ComputerPasswordOrgan_Panel.h"
#include "panels/puzzles/EmailOrganPanel.h"

namespace {

// Can be called again after a partial run: once `processed` is set, the sending is skipped and
// only the exit is tapped.
bool SolveMail(EmailOrganPanel* mail, engine::PointerGesture& finger) {
    if (!mail || !mail->IsOpen()) return false;
    if (!mail->processed) {
        const int index = mail->processedEmailNum;
        // One index picks both the list entry and its view, so it must fit both lists: with three
        // views and two entries, index 2 stops here.
        if (index < 0 || static_cast<std::size_t>(index) >= mail->ShowEmails.size() ||
            static_cast<std::size_t>(index) >= mail->Emails.size())
            return false;
        const auto& view = mail->ShowEmails[static_cast<std::size_t>(index)];
        if (!view || !SolverTaps::Tap(mail->Emails[static_cast<std::size_t>(index)], finger)) return false;
        // A tap that lands is not enough: `processed` must be set right after it, or the exit
        // stays untapped and the solver reports failure.
        if (!SolverTaps::Tap(view->SendCloseButton, finger) || !mail->processed) return false;
    }
    return SolverTaps::Tap(mail->ExitButton, finger);
}

bool SolveComputer(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& computer = static_cast<ComputerPasswordOrgan_Panel&>(panel);
    if (!SolverTaps::Type(computer.password_InputField, computer.getkey(), finger)) return false;
    if (!SolverTaps::Tap(computer.PasswordEnter_Button, finger)) return false;
    // The password's outcome is not tested here; if the mail panel has not opened, SolveMail
    // returns false.
    return SolveMail(computer.EmailPanel.get(), finger);
}

bool SolveComputerOfScreens(OrganPanel& panel, engine::PointerGesture& finger) {
    auto& computer = static_cast<ComputerPasswordOrgan_Panel_V2&>(panel);
    if (computer.WrongPassword_MessageBox && computer.WrongPassword_MessageBox->IsOpen() &&
        !SolverTaps::Tap(computer.WrongPasswordMessageBox_Button, finger))
        return false;
    if (computer.stage == 0 && !SolverTaps::Tap(computer.Screen01_Button, finger)) return false;
    // `stage` is read again after the tap above, so one call can go from 0 through 1 to 2. Entered
    // at stage 2, it goes straight to the email button.
    if (computer.stage == 1) {
        if (!SolverTaps::Type(computer.password_InputField, computer.getkey(), finger)) return false;
        if (!SolverTaps::Tap(computer.PasswordEnter_Button, finger) || computer.stage != 2) return false;
    }
    if (!SolverTaps::Tap(computer.Screen03_EmailButton, finger)) return false;
    return SolveMail(computer.EmailPanel.get(), finger);
}

}  // namespace

// The solvers cast without a check, so each must be registered for the very type it casts to.
AUTOPLAY_REGISTER_SOLVER(ComputerPasswordOrgan_Panel, SolveComputer);
AUTOPLAY_REGISTER_SOLVER(ComputerPasswordOrgan_Panel_V2, SolveComputerOfScreens);
