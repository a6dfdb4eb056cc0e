/*
 * Swaps a clicked object for its replacement and then opens its chat part; the swap is saved as
 * soon as both shown flags have changed.
 */
#include "story/scene/GamePlaySceneObjects_ItemOnClick.h"

#include "engine/GameObject.h"
#include "story/ChapterPlayLinks.h"
#include "story/scene/ChapterSceneState.h"

void Scene_Item_OnClick::Init() {
    itemType = std::string(ChapterSceneState::kItemOnClickCode);
    // Without a replacement or the default mark, the authored shown flag stays.
    if (After_GetOnClick && DefaultActive) {
        After_GetOnClick->gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
}

void Scene_Item_OnClick::reflect(engine::Reflector& r) {
    GamePlaySceneObjects::reflect(r);
    r("After_GetOnClick", After_GetOnClick);
    r("DefaultActive", DefaultActive);
}

void Scene_Item_OnClick::ButtonOnClick() {
    if (ChapterPlayLinks::SceneChanging()) return;
    FireTriggers(directTriggerID);
    // Checked after the trigger, so a chat the trigger starts also stops the swap.
    if (ChapterPlayLinks::ChatRunning()) return;
    if (After_GetOnClick) {
        After_GetOnClick->gameObject()->SetActive(true);
        gameObject()->SetActive(false);
        ChapterPlayLinks::SaveGameState();
    }
    SendChatNew(partOnClick, false);
}
