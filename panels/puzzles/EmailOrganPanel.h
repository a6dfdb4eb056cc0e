#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
}

class EmailOrganPanel;

// One mail of the mail program; opened from its entry in the list, sent (when it can be) by its
// send button.
class EmailOrganObject_Panel : public UGUI_Panel_UI_Control {
public:
    // Only on a mail that can be sent; hidden for good once used.
    engine::Ref<engine::Button> SendCloseButton;
    engine::Ref<EmailOrganPanel> par;
    // Opening this mail marks its entry as read.
    bool reading_mail = false;

    void Email_OnClick();
    void SendCloseButton_OnClick();
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

// The mail program: a list of mails, one of which, once sent, completes the task. Until then the
// program cannot be left.
class EmailOrganPanel : public UGUI_Panel_UI_Control {
public:
    // Entry i opens mail i.
    std::vector<engine::Ref<engine::Button>> Emails;
    std::vector<engine::Ref<EmailOrganObject_Panel>> ShowEmails;
    // The index in ShowEmails of the mail whose sending completes the task.
    int processedEmailNum = -1;
    // Fired when the completed mail program is left.
    std::string triggerAfterProcessed;
    bool processed = false;
    engine::Ref<EmailOrganObject_Panel> currentmail;
    engine::Ref<engine::Button> ExitButton;

    void Show() override;
    void CheckProcessingMail(EmailOrganObject_Panel* mail);
    void ChangeMailColor(EmailOrganObject_Panel* mail);
    // What is set wrong on the program, each naming the field.
    std::vector<std::string> AuthoringProblems() const;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void ExitButton_OnClick();
    // The mail's index in ShowEmails; -1 when it is not one of them.
    int IndexOf(const EmailOrganObject_Panel* mail) const;
};

ENGINE_REGISTER_COMPONENT(EmailOrganObject_Panel);
ENGINE_REGISTER_COMPONENT(EmailOrganPanel);
