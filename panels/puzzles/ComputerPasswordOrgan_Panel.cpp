/*
 * Two computer panels guard a mail program with a password that is compared as text with
 * theorgan_key when enter is clicked. The first has a single field and switches straight to
 * EmailPanel on a match. The second keeps its progress in stage: Show rebuilds the visible screen
 * from it, while the click handlers advance it and swap the screens themselves. The password field
 * and exit button are shown and hidden apart from the screens, so a changed stage must be handled
 * in both places.
 */
#include "panels/puzzles/ComputerPasswordOrgan_Panel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/EmailOrganPanel.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

namespace {

// An unset mail program is itself the one problem. Otherwise its own problems are passed on with
// its name in front, so they appear at the computer that leads to it.
std::vector<std::string> MailProblems(const engine::Ref<EmailOrganPanel>& mail) {
    if (!mail) return {"EmailPanel is not set: the password leads nowhere"};
    std::vector<std::string> problems;
    for (const std::string& problem : mail->AuthoringProblems())
        problems.push_back("its mail program '" + mail->gameObject()->name + "': " + problem);
    return problems;
}

// Deactivates the whole object and not just the component; an unset field is skipped.
void SetFieldShown(const engine::Ref<engine::InputField>& field, bool shown) {
    if (field) field->gameObject()->SetActive(shown);
}

void SetButtonShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

}  // namespace

// ---- the computer with the password field alone

void ComputerPasswordOrgan_Panel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("password_InputField", password_InputField);
    r("PasswordEnter_Button", PasswordEnter_Button);
    r("Exit_Button", Exit_Button);
    r("EmailPanel", EmailPanel);
}

// The keys are ignored, because only the link to the mail program is examined.
std::vector<std::string> ComputerPasswordOrgan_Panel::AuthoringProblems(std::span<const std::string>) const {
    return MailProblems(EmailPanel);
}

void ComputerPasswordOrgan_Panel::Init() {
    const engine::Ref<ComputerPasswordOrgan_Panel> self(this);
    PuzzleBinding::Bind(PasswordEnter_Button, self,
                        &ComputerPasswordOrgan_Panel::PasswordEnterButton_OnClick);
    PuzzleBinding::Bind(Exit_Button, self, &ComputerPasswordOrgan_Panel::ExitButton_OnClick);
}

void ComputerPasswordOrgan_Panel::Show() {
    // Keeps the text of an earlier visit from showing at the next one.
    if (password_InputField) password_InputField->setText("");
}

void ComputerPasswordOrgan_Panel::PasswordEnterButton_OnClick() {
    if (!password_InputField) return;
    // A match leaves the text in place, and the next Show clears it.
    if (password_InputField->text() == theorgan_key)
        SwitchUI(EmailPanel.get());
    else
        password_InputField->setText("");
}

// ---- the computer of three screens

void ComputerPasswordOrgan_Panel_V2::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("password_InputField", password_InputField);
    r("stage", stage);
    r("Screen01", Screen01);
    r("Screen02", Screen02);
    r("Screen03", Screen03);
    r("Screen01_Button", Screen01_Button);
    r("PasswordEnter_Button", PasswordEnter_Button);
    r("Screen03_EmailButton", Screen03_EmailButton);
    r("Screen03_GameIcon", Screen03_GameIcon);
    r("gameIconChatPartTrigger", gameIconChatPartTrigger);
    r("WrongPassword_MessageBox", WrongPassword_MessageBox);
    r("WrongPasswordMessageBox_Button", WrongPasswordMessageBox_Button);
    r("Exit_Button", Exit_Button);
    r("EmailPanel", EmailPanel);
}

std::vector<std::string> ComputerPasswordOrgan_Panel_V2::AuthoringProblems(
    std::span<const std::string>) const {
    return MailProblems(EmailPanel);
}

void ComputerPasswordOrgan_Panel_V2::Init() {
    const engine::Ref<ComputerPasswordOrgan_Panel_V2> self(this);
    using Self = ComputerPasswordOrgan_Panel_V2;
    PuzzleBinding::Bind(PasswordEnter_Button, self, &Self::PasswordEnterButton_OnClick);
    PuzzleBinding::Bind(Screen01_Button, self, &Self::Screen01Button_OnClick);
    PuzzleBinding::Bind(Screen03_EmailButton, self, &Self::Screen03_EmailButton_OnClick);
    PuzzleBinding::Bind(Screen03_GameIcon, self, &Self::Screen03_GameButton_OnClick);
    PuzzleBinding::Bind(WrongPasswordMessageBox_Button, self, &Self::WrongPasswordMessageBoxButton_OnClick);
    PuzzleBinding::Bind(Exit_Button, self, &Self::ExitButton_OnClick);
}

// First brings everything to one known state, with the field hidden, the exit shown and the
// screens and message box closed, then opens what stage calls for. Without that reset a screen
// left from an earlier visit could stay open beside the new one.
void ComputerPasswordOrgan_Panel_V2::Show() {
    if (password_InputField) password_InputField->setText("");
    SetFieldShown(password_InputField, false);
    SetButtonShown(Exit_Button, true);
    for (const auto* screen : {&Screen01, &Screen02, &Screen03, &WrongPassword_MessageBox})
        if (*screen) (*screen)->Close();
    switch (stage) {
        case 0:
            if (Screen01) Screen01->Open();
            // The start screen has no exit until Screen01Button_OnClick shows the button again.
            SetButtonShown(Exit_Button, false);
            break;
        case 1:
            if (Screen02) Screen02->Open();
            SetFieldShown(password_InputField, true);
            break;
        // No method here sets 3, but a bound value of 3 shows the desktop just as 2 does.
        case 2:
        case 3:
            if (Screen03) Screen03->Open();
            break;
        // Leaves the screens closed but the exit button shown.
        default: engine::Log::info("PasswordPanelerror"); break;
    }
}

// Does by hand what Show does for stage 1. Since stage is stored, closing the computer now and
// opening it again resumes at the password screen.
void ComputerPasswordOrgan_Panel_V2::Screen01Button_OnClick() {
    stage = 1;
    if (Screen01) Screen01->SwitchUI(Screen02.get());
    // No method here puts stage back to 0, so later openings pass over the start screen and these
    // triggers.
    PuzzleReports::Fire(kStartTriggers);
    SetFieldShown(password_InputField, true);
    SetButtonShown(Exit_Button, true);
}

void ComputerPasswordOrgan_Panel_V2::PasswordEnterButton_OnClick() {
    engine::Log::info("Click");
    if (!password_InputField) return;
    if (password_InputField->text() == theorgan_key) {
        // Only a match advances the stage. A wrong password leaves it at 1, empties the field and
        // opens the message box, while Screen02 stays open.
        stage = 2;
        if (Screen02) Screen02->SwitchUI(Screen03.get());
        SetFieldShown(password_InputField, false);
    } else {
        password_InputField->setText("");
        if (WrongPassword_MessageBox) WrongPassword_MessageBox->Open();
    }
}

// Switches away from the whole panel and not from Screen03. stage stays at 2, so opening the
// computer again shows the desktop without asking for the password.
void ComputerPasswordOrgan_Panel_V2::Screen03_EmailButton_OnClick() { SwitchUI(EmailPanel.get()); }

// The handler itself leaves the stage and the screens as they are.
void ComputerPasswordOrgan_Panel_V2::Screen03_GameButton_OnClick() {
    PuzzleReports::Fire(gameIconChatPartTrigger);
}

void ComputerPasswordOrgan_Panel_V2::WrongPasswordMessageBoxButton_OnClick() {
    // Closing the box is enough to go on, because the password screen and its field were not
    // hidden when it opened.
    if (WrongPassword_MessageBox) WrongPassword_MessageBox->Close();
}
