// The main menu's notices, customer service and extras: their buttons and the notice request.
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/runner/ConnectionManager.h"
#include "title/Title_Manager.h"

// Opens the main menu's notice, customer service and extras panels, and asks the server for the
// notice in a given language. Each handler makes its panel the current one before opening it, or
// logs that the scene has none.
void Title_Manager::NoticeButton_OnClick() {
    if (!Notice_Panel) return NotPartOfTheGameYet("the notice panel");
    SetCurrentUI(Notice_Panel.get());
    Notice_Panel->Open();
}

void Title_Manager::CustomerServiceButton_OnClick() {
    if (!CS_Panel) return NotPartOfTheGameYet("customer service");
    SetCurrentUI(CS_Panel.get());
    CS_Panel->Open();
}

void Title_Manager::ExtraMenuButton_OnClick() {
    if (!Extra_content_panel) return NotPartOfTheGameYet("the extras");
    SetCurrentUI(Extra_content_panel.get());
    // The extras are entered from the main menu, so that is recorded as the previous panel; the
    // two handlers above leave that slot untouched.
    previousUI_Panel = MainTitle_Panel;
    Extra_content_panel->Open();
}

void Title_Manager::Connection_GetNotice(int lang, CallBack callback) {
    SendOnce([lang](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetNotice(lang)}; },
             std::move(callback), true);
}
