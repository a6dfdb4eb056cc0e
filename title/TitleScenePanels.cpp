// The title host's panels as the request routines find them while "Title" runs.
#include "foundation/DrawPanelReplies.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/ScenePanels.h"
#include "title/Title_Manager.h"

namespace {

// The bool exists so that Install runs during static initialisation. Each function looks the title
// up when it is called instead of keeping a pointer, so a reloaded scene is found again. It
// returns null when there is no title, or when the panel is empty or not of the requested type.
[[maybe_unused]] const bool installed = ScenePanels::Install(
    ScenePanels::Scene::Title,
    {.drawPanel =
         [] {
             Title_Manager* title = Title_Manager::Share();
             return title ? dynamic_cast<DrawPanelReplies*>(title->Reward_Panel.get()) : nullptr;
         },
     .sideStoryPanel =
         [] {
             Title_Manager* title = Title_Manager::Share();
             return title ? dynamic_cast<SideStoryPanelOps*>(title->SideStory_Panel.get()) : nullptr;
         },
     .achievementPopUp =
         [] {
             Title_Manager* title = Title_Manager::Share();
             return title ? dynamic_cast<AchieveMessageBox*>(title->achievemessage.get()) : nullptr;
         }});

}  // namespace
