/*
 * Gives single-click objects their own item type code at Init.
 */
#include "gameplay/GamePlaySceneObjects_SingleClick.h"

#include "gameplay/ChapterSceneState.h"

void GamePlayScene_SingleClickObject::Init() {
    itemType = std::string(ChapterSceneState::SingleClickCode);
}
