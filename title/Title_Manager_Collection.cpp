// The title's ways into the collection: the skin chooser and the panels the extras lead to.
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "title/Title_Manager.h"

UGUI_Panel_UI_Control* Title_Manager::ReturnPanelOfExtras() const {
    return Extra_content_panel ? Extra_content_panel.get() : MainTitle_Panel.get();
}

void Title_Manager::ChangeSkinButton_OnClick() {
    if (!ChangeSkin_Panel) return NotPartOfTheGameYet("the skin chooser");
    // The draw button's event: the skin cards come from draws.
    CustomFlurryAnalyticsManager::logEvent(FlurryLogEvent::LuckydrawButtonOnClick, false);
    SetCurrentUI(ChangeSkin_Panel.get());
    previousUI_Panel = MainTitle_Panel;
    ChangeSkin_Panel->Open();
}
