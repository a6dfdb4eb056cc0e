/*
 * Opens a puzzle panel on a click and takes the panel's result back. ButtonOnClick hands the panel
 * this hotspot and its key, then opens it; the panel later calls Open_TheOrgan, which records a
 * pass. From then on a click opens the follow-up chat and no longer the panel.
 */
#include "story/scene/GamePlaySceneObjects_Organ.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "story/ChapterPlayLinks.h"
#include "story/scene/ChapterSceneState.h"
#include "story/scene/OrganPanel.h"

void GamePlaySceneOrgan::Init() {
    itemType = std::string(ChapterSceneState::kOrganCode);
    // Clears any authored value; a saved one comes back afterwards through SetCurrentState.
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

void GamePlaySceneOrgan::ButtonOnClick() {
    if (ChapterPlayLinks::SceneChanging()) return;
    FireTriggers(directTriggerID);
    // Tested after the trigger, so a chat the trigger started keeps this one from being sent.
    if (partOnClick != -1 && !ChapterPlayLinks::ChatRunning()) SendChatNew(partOnClick, false);
    if (organ_processed) {
        AltDebug::Debug::Log("Organ processed");
        SendChatNew(After_Process_Chat_part, false);
        return;
    }
    AltDebug::Debug::Log("Organ not processed");
    if (!TheOrganPanel) {
        engine::Log::error("puzzle hotspot '" + sceneItemID + "' has no puzzle panel");
        return;
    }
    // The key must be in place before the panel's Show reads it.
    TheOrganPanel->CurrentOrgan(this);
    TheOrganPanel->setOrganKey(key);
    TheOrganPanel->Open();
}

void GamePlaySceneOrgan::Open_TheOrgan(std::string triggerID, bool organPass) {
    if (triggerID != "-1") FireTriggers(triggerID);
    // Set before the saving chat, so the save can hold it; a failed attempt does not undo an
    // earlier pass.
    if (organPass) organ_processed = true;
    SendChatNew(Process_Chat_part, true);
}
