#pragma once

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The title's customer-service panel: the player's id and an e-mail to support (the address is the
// `supportEmail` of settings/title_links.json).
class CS_UI : public UGUI_Panel_UI_Control {
public:
    static constexpr const char* kSubject = "test subject";
    static constexpr const char* kBody = "test body";

    engine::Ref<engine::Text> playerID_Text;
    engine::Ref<engine::Button> ExitButton, EmailButton;

    // The id line: empty for an id of 10 or less (-1 is no account), else "Player ID : " and the id.
    void Show() override;
    // Back to the main menu.
    void FinishButton_OnClick() override;
    void EmailButtonOnClick();
    // Opens "mailto:" + the address, unescaped, with the subject and body escaped for an address.
    static void sendEmail(std::string_view toEmail, std::string_view emailSubject,
                          std::string_view emailBody);

    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(CS_UI);
