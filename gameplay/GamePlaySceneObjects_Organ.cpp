/*
 * Keeps whether an organ object has been processed, along with its visibility, and writes both to
 * the save record.
 */
#include "gameplay/GamePlaySceneObjects_Organ.h"

#include "engine/GameObject.h"
#include "gameplay/ChapterSceneState.h"

void GamePlaySceneOrgan::Init() {
    itemType = std::string(ChapterSceneState::OrganCode);
    // This overwrites a value set earlier, so a saved state must be put back with SetCurrentState
    // after Init, not before.
    organ_processed = false;
}

std::string GamePlaySceneOrgan::GetSaveData() {
    return ChapterSceneState::Record({itemType, sceneItemID, ChapterSceneState::Flag(IsShown()),
                                      ChapterSceneState::Flag(organ_processed)});
}

void GamePlaySceneOrgan::SetCurrentState(bool isActive, bool isProcessed) {
    gameObject()->SetActive(isActive);
    organ_processed = isProcessed;
}

void GamePlaySceneOrgan::reflect(engine::Reflector& r) {
    GamePlaySceneObjects::reflect(r);
    r("TheOrganPanel", TheOrganPanel);
    r("key", key);
    r("Process_Chat_part", Process_Chat_part);
    r("After_Process_Chat_part", After_Process_Chat_part);
    r("organ_processed", organ_processed);
}
