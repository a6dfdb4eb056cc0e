/*
 * Runs the notebook map: a click on a place either stops at a check or hands a scene switch to the
 * story handler. Init wires the buttons and Show refreshes the crosses from each place's
 * permission. A successful click ends by closing the current chapter's map through the same method
 * as the back button.
 */
#include "gameplay/notebook/MapPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/ButtonBinding.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"

void MapPanel::Init() {
    for (const auto& entry : MapItem)
        if (entry) BindClick(entry->button, entry.get(), &MapPanel_UIObject::Button_OnClick);
    BindClick(BackButton, this, &MapPanel::FinishButton_OnClick);
}

void MapPanel::Show() {
    // Permission is read at this point; a change made while the map is open needs another
    // showcrosslogo call to reach the cross.
    for (const auto& entry : MapItem)
        if (entry) entry->showcrosslogo();
}

void MapPanel::FinishButton_OnClick() {
    // The host lets go of its current UI before the panel closes; without a host the panel still
    // closes.
    if (GamePlay_Manager* host = GamePlay_Manager::Share()) host->SetCurrentUI(nullptr);
    Close();
}

void MapPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackButton", BackButton);
    r("MapItem", MapItem);
}

void MapPanel_UIObject::showcrosslogo() {
    if (!crosslogo) return;
    if (auto* cross = crosslogo->GetComponent<engine::Image>()) cross->setEnabled(!permission);
}

void MapPanel_UIObject::Button_OnClick() {
    if (!permission) {
        AltDebug::Debug::Log("map: havenotpermission");
        return;
    }
    AltDebug::Debug::Log("map: havepermission");
    const int here = Common_Valuable::ply_cur_GPState().location_scene_no;
    // A place can cover several scenes: with location_id {3, 4} and the player in scene 3, the
    // click ends here and the map stays open.
    if (std::find(location_id.begin(), location_id.end(), here) != location_id.end()) return;
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    auto* story = GamePlay_StorySceneHandler::Share();
    if (!story) return;
    // Set only after the story check, so that early return cannot leave the flag on; it covers the
    // HandlerSwitcher call and the closing of the map.
    if (switcher) switcher->fromMap = true;
    const StoryTriggerType kind = changetype == ChangeSceneType::ChangeSceneAfterChat
                                      ? StoryTriggerType::SwitchToOtherSceneWithChat
                                      : StoryTriggerType::SwitchToOtherScene;
    story->HandlerSwitcher(static_cast<std::int32_t>(kind), triggercontent, -1);
    GamePlay_Manager* host = GamePlay_Manager::Share();
    // The map is reached through the host's current chapter, looked up after the switch call; if
    // any link is null, the switch request stands and nothing is closed here.
    if (ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr; chapter && chapter->map)
        chapter->map->FinishButton_OnClick();
    if (switcher) switcher->fromMap = false;
}

void MapPanel_UIObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("changetype", changetype);
    r("location_id", location_id);
    r("crosslogo", crosslogo);
    r("permission", permission);
    r("triggercontent", triggercontent);
    r("button", button);
}
