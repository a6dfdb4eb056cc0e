/*
 * Removes a clicked object from view, then runs either its trigger or its chat part.
 */
#include "story/scene/GamePlaySceneObjects_SingleClick.h"

#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/scene/ChapterSceneState.h"

void GamePlayScene_SingleClickObject::Init() { itemType = std::string(ChapterSceneState::kSingleClickCode); }

void GamePlayScene_SingleClickObject::ButtonOnClick() {
    if (ChapterPlayLinks::SceneChanging()) return;
    // Hidden first, so a save made with the chat records it as gone.
    gameObject()->SetActive(false);
    if (directTriggerID.empty()) {
        SendChatNew(partOnClick, !Common_Valuable::ISsidestory);
        return;
    }
    FireTriggers(directTriggerID);
}
