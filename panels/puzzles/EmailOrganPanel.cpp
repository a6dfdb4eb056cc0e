/*
 * Runs an in-game mail program in which list entries open mails and the sending of one chosen mail
 * unlocks the way out. Init pairs entry i with mail i and links the mail back to the program
 * through par. A click on an entry goes to the mail, which then calls the program to dim the entry
 * or check the task. The processed flag carries the result: CheckProcessingMail sets it, and Show
 * and ExitButton_OnClick read it.
 */
#include "panels/puzzles/EmailOrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"

void EmailOrganObject_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("SendCloseButton", SendCloseButton);
    r("par", par);
    r("reading_mail", reading_mail);
}

void EmailOrganObject_Panel::Init() {
    PuzzleBinding::Bind(SendCloseButton, engine::Ref<EmailOrganObject_Panel>(this),
                        &EmailOrganObject_Panel::SendCloseButton_OnClick);
}

// Without a program the mail still opens, but no entry is dimmed and no other mail is closed.
void EmailOrganObject_Panel::Email_OnClick() {
    engine::Log::info("open me");
    EmailOrganPanel* program = par.get();
    if (!program) {
        engine::Log::warning("mail '" + gameObject()->path() + "' has no mail program");
        Open();
        return;
    }
    if (reading_mail) program->ChangeMailColor(this);
    // The comparison keeps a mail whose own entry is clicked again from being closed just before
    // it opens.
    if (program->currentmail && program->currentmail.get() != this) program->currentmail->Close();
    program->currentmail = this;
    Open();
}

void EmailOrganObject_Panel::SendCloseButton_OnClick() {
    // The program is told first, then the button goes away, so the same mail cannot be sent by it
    // a second time.
    if (EmailOrganPanel* program = par.get()) program->CheckProcessingMail(this);
    if (SendCloseButton) SendCloseButton->gameObject()->SetActive(false);
    Close();
}

void EmailOrganPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Emails", Emails);
    r("ShowEmails", ShowEmails);
    r("processedEmailNum", processedEmailNum);
    r("triggerAfterProcessed", triggerAfterProcessed);
    r("ExitButton", ExitButton);
}

std::vector<std::string> EmailOrganPanel::AuthoringProblems() const {
    // With three mails, 0 to 2 pass, while 3 or the default -1 is reported.
    if (processedEmailNum >= 0 && static_cast<std::size_t>(processedEmailNum) < ShowEmails.size()) return {};
    return {"processedEmailNum " + std::to_string(processedEmailNum) + " is not one of its " +
            std::to_string(ShowEmails.size()) + " ShowEmails: no mail completes its task"};
}

void EmailOrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems());
    for (std::size_t i = 0; i < Emails.size(); ++i) {
        if (!Emails[i]) continue;
        if (i >= ShowEmails.size() || !ShowEmails[i]) {
            engine::Log::warning("mail program '" + gameObject()->path() + "': entry " + std::to_string(i) +
                                 " has no mail to open");
            continue;
        }
        const engine::Ref<EmailOrganObject_Panel> mail = ShowEmails[i];
        // A program that is already set on the mail is kept; only an empty par is filled.
        if (!mail->par) mail->par = this;
        Emails[i]->onClick.AddListener([mail] {
            if (mail) mail->Email_OnClick();
        });
    }
    PuzzleBinding::Bind(ExitButton, engine::Ref<EmailOrganPanel>(this), &EmailOrganPanel::ExitButton_OnClick);
}

void EmailOrganPanel::Show() {
    for (const auto& mail : ShowEmails)
        if (mail) mail->Close();
    // Once the task is done the way out stays: a program reopened later must not shut the player in.
    if (ExitButton) ExitButton->gameObject()->SetActive(processed);
}

int EmailOrganPanel::IndexOf(const EmailOrganObject_Panel* mail) const {
    for (std::size_t i = 0; i < ShowEmails.size(); ++i)
        if (ShowEmails[i].get() == mail) return static_cast<int>(i);
    return -1;
}

// Fades the entry's text to an alpha of 0.2 and leaves its other colour values alone. A mail that
// is not in ShowEmails, or has no entry at its index, is passed over silently.
void EmailOrganPanel::ChangeMailColor(EmailOrganObject_Panel* mail) {
    const int index = IndexOf(mail);
    if (index < 0 || static_cast<std::size_t>(index) >= Emails.size() ||
        !Emails[static_cast<std::size_t>(index)])
        return;
    if (auto* label =
            Emails[static_cast<std::size_t>(index)]->gameObject()->GetComponentInChildren<engine::Text>(true))
        label->color.a = 0.2f;
}

// Any mail sent gets its entry dimmed, whatever its reading_mail says; only the one at
// processedEmailNum goes on to set processed and show the exit button.
void EmailOrganPanel::CheckProcessingMail(EmailOrganObject_Panel* mail) {
    ChangeMailColor(mail);
    if (processedEmailNum < 0 || static_cast<std::size_t>(processedEmailNum) >= ShowEmails.size()) return;
    if (ShowEmails[static_cast<std::size_t>(processedEmailNum)].get() != mail) return;
    processed = true;
    if (ExitButton) ExitButton->gameObject()->SetActive(true);
}

void EmailOrganPanel::ExitButton_OnClick() {
    for (const auto& mail : ShowEmails)
        if (mail) mail->Close();
    if (processed) PuzzleReports::Fire(triggerAfterProcessed);
    Close();
}
