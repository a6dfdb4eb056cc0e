/*
 * Shows the player's id and offers a support e-mail and a way back to the main menu. Init ties the
 * two buttons to their handlers, Show fills in the id line, and the e-mail leaves the game as a
 * mailto address handed to the platform.
 */
#include "title/CS_UI.h"

#include <string>

#include "engine/Application.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UrlEscape.h"
#include "title/TitleLinks.h"
#include "title/Title_Manager.h"

namespace {

// Ids up to this one are the developers' own and are not shown.
constexpr int kLastHiddenId = 10;

}  // namespace

void CS_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("playerID_Text", playerID_Text);
    r("ExitButton", ExitButton);
    r("EmailButton", EmailButton);
}

void CS_UI::Init() {
    // The listeners hold a Ref and test it, so a click that comes after the panel is destroyed
    // does nothing.
    engine::Ref<CS_UI> self(this);
    if (ExitButton)
        ExitButton->onClick.AddListener([self] {
            if (self) self->FinishButton_OnClick();
        });
    if (EmailButton)
        EmailButton->onClick.AddListener([self] {
            if (self) self->EmailButtonOnClick();
        });
}

void CS_UI::Show() {
    if (!playerID_Text) return;
    // Read at each showing, so a changed account appears the next time the panel is shown.
    const int id = Common_Valuable::player().player_id;
    playerID_Text->text = id <= kLastHiddenId ? std::string() : "Player ID : " + std::to_string(id);
}

void CS_UI::FinishButton_OnClick() {
    // Without a title manager only the panel's own closing below takes place.
    if (Title_Manager* title = Title_Manager::Share()) title->SetCurrentUI(title->MainTitle_Panel.get());
    Close();
}

void CS_UI::EmailButtonOnClick() { sendEmail(TitleLinks::Current().supportEmail, kSubject, kBody); }

void CS_UI::sendEmail(std::string_view toEmail, std::string_view emailSubject, std::string_view emailBody) {
    engine::Application::OpenURL("mailto:" + std::string(toEmail) + "?subject=" + UrlEscape(emailSubject) +
                                 "&body=" + UrlEscape(emailBody));
}
