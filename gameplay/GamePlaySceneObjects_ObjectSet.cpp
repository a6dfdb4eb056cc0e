/*
 * Keeps a scene object that has several states, each a full set of click, chat, item and sprite
 * settings. SwitchObjectState copies one entry of objectState into the object's live fields, which
 * serve until the next switch. Init applies the starting state, SetCurrentState puts back a saved
 * one, and GetSaveData writes the values it needs in the same order.
 */
#include "gameplay/GamePlaySceneObjects_ObjectSet.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "gameplay/ChapterSceneState.h"
#include "gameplay/GamePlayScene.h"

void GameObjectState::reflect(engine::Reflector& r) {
    r("objectTitle", objectTitle);
    r("type", type);
    r("objectEnabled", objectEnabled);
    r("chatPartOnClick", chatPartOnClick);
    r("trigger_id", trigger_id);
    r("itemNotProcessedChat_id", itemNotProcessedChat_id);
    r("organNotProcessedChat_id", organNotProcessedChat_id);
    r("bothNotProcessedChat_id", bothNotProcessedChat_id);
    r("nextSceneChat_id", nextSceneChat_id);
    r("doorSoundTrigger_id", doorSoundTrigger_id);
    r("unlockingChat_id", unlockingChat_id);
    r("lockingChat_id", lockingChat_id);
    r("usingItemID", usingItemID);
    r("spriteID", spriteID);
    r("itemUsedState", itemUsedState);
    r("organProcessedState", organProcessedState);
    r("wrongItemID", wrongItemID);
    r("wrongItemChatPart", wrongItemChatPart);
}

void GamePlayScene_ObjectSet::Init() {
    itemType = std::string(ChapterSceneState::ObjectSetCode);
    // A starting index with no state only logs, and the object keeps the fields it already has.
    SwitchObjectState(stateIndex);
}

std::string GamePlayScene_ObjectSet::GetSaveData() {
    const std::string index = std::to_string(stateIndex);
    return ChapterSceneState::Record({itemType, sceneItemID, index, ChapterSceneState::Flag(IsShown()),
                                      ChapterSceneState::Flag(itemUsed),
                                      ChapterSceneState::Flag(organProcessed)});
}

void GamePlayScene_ObjectSet::SwitchObjectState(int newStateNum) {
    // Tested before anything is written, so a bad number leaves the old state whole.
    if (!HasState(newStateNum)) {
        engine::Log::warning("object set '" + sceneItemID + "' has no state " + std::to_string(newStateNum) +
                             "; it stays in state " + std::to_string(stateIndex));
        return;
    }
    const GameObjectState& state = objectState[static_cast<std::size_t>(newStateNum)];
    stateIndex = newStateNum;
    myType = state.type;
    gameObject()->SetActive(state.objectEnabled);

    onClickChatPartID = state.chatPartOnClick;
    triggerID = state.trigger_id;
    itemNotProcessedChatPartID = state.itemNotProcessedChat_id;
    organNotProcessedChatPartID = state.organNotProcessedChat_id;
    bothNotProcessedChatPartID = state.bothNotProcessedChat_id;
    nextChatPartID = state.nextSceneChat_id;
    doorSoundID = state.doorSoundTrigger_id;
    unlockingChatPartID = state.unlockingChat_id;
    lockingChatPartID = state.lockingChat_id;
    currentStateItemID = state.usingItemID;
    wrongItemID = state.wrongItemID;
    wrongItemChatPart = state.wrongItemChatPart;

    // A sprite number of -1 keeps the picture as it is. With three sprites in the list, 2 shows
    // the last one and 3 hides the picture.
    if (auto* picture = GetComponent<engine::Image>(); picture && state.spriteID != -1) {
        if (state.spriteID >= static_cast<int>(spriteList.size())) {
            picture->setEnabled(false);
        } else if (state.spriteID >= 0) {
            const auto& sprite = spriteList[static_cast<std::size_t>(state.spriteID)];
            if (picture->sprite != sprite) picture->sprite = sprite;
            picture->setEnabled(true);
        }
    }

    // Here 0 means yes: -1 keeps the flag, 0 sets it and other values clear it, so an
    // itemUsedState of 1 makes itemUsed false.
    if (state.itemUsedState != -1) itemUsed = state.itemUsedState == 0;
    if (state.organProcessedState != -1) organProcessed = state.organProcessedState == 0;
}

void GamePlayScene_ObjectSet::SetCurrentState(int objectStateIndex, bool isActive, bool isItemUsed,
                                              bool isOrganProcessed) {
    // The switch comes first because it sets the visibility and may set both flags from the
    // state's own values; the saved ones must then win. A bad index keeps the old state, but the
    // saved visibility and flags are still applied.
    SwitchObjectState(objectStateIndex);
    gameObject()->SetActive(isActive);
    organProcessed = isOrganProcessed;
    itemUsed = isItemUsed;
}

void GamePlayScene_ObjectSet::reflect(engine::Reflector& r) {
    GamePlaySceneObjects::reflect(r);
    r("objectState", objectState);
    r("stateIndex", stateIndex);
    r("spriteList", spriteList);
    r("CurrentScene", CurrentScene);
    r("NextScene", NextScene);
    r("itemUsed", itemUsed);
    r("organProcessed", organProcessed);
}
