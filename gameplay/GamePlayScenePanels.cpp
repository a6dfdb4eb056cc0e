// The gameplay host's panels as the request routines find them while "Main" runs.
#include "foundation/DrawPanelReplies.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/catalogue/ScenePanels.h"

namespace {

// The constant is there for its initializer, which installs the finders during static
// initialization; its value is not read.
[[maybe_unused]] const bool installed = ScenePanels::Install(
    ScenePanels::Scene::Gameplay,
    {.drawPanel =
         [] {
             // The host is looked up at each call, so no pointer outlives its scene; no host, or a
             // panel of another type, gives null.
             GamePlay_Manager* host = GamePlay_Manager::Share();
             return host ? dynamic_cast<DrawPanelReplies*>(host->Reward_Panel.get()) : nullptr;
         },
     .sideStoryPanel =
         [] {
             GamePlay_Manager* host = GamePlay_Manager::Share();
             return host ? dynamic_cast<SideStoryPanelOps*>(host->SideStory_Panel.get()) : nullptr;
         },
     .achievementPopUp =
         [] {
             GamePlay_Manager* host = GamePlay_Manager::Share();
             return host ? host->AchieveMessage() : nullptr;
         }});

}  // namespace
