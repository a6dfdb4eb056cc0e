/*
 * Gives an object in a view its click, its visibility and its saved record. A click fires the
 * object's trigger list first and may then open a chat part; the record is built from the type
 * code that Init sets, the id and the object's own active flag. Most of the work outside the
 * object goes through ChapterPlayLinks and the story handler.
 */
#include "story/scene/GamePlaySceneObjects.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/ChapterSceneState.h"

void GamePlaySceneObjects::Awake() {
    if (!onClickButton) return;
    // The listener keeps a reference it can test, so a click after the object is gone does
    // nothing.
    engine::Ref<GamePlaySceneObjects> self(this);
    onClickButton->onClick.AddListener([self] {
        if (self) self->ButtonOnClick();
    });
}

void GamePlaySceneObjects::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("onClickButton", onClickButton);
    r("sceneItemID", sceneItemID);
    r("placeHolder", placeHolder);
    r("partOnClick", partOnClick);
    r("directTriggerID", directTriggerID);
}

// Has to run before saving, because this code is the record's first field and decides how loading
// reads the rest.
void GamePlaySceneObjects::Init() { itemType = std::string(ChapterSceneState::kPlainCode); }

std::string GamePlaySceneObjects::GetSaveData() { return BaseRecord(); }

std::string GamePlaySceneObjects::BaseRecord() const {
    return ChapterSceneState::Record({itemType, sceneItemID, ChapterSceneState::Flag(IsShown())});
}

// The object's own flag, so an object in a view that is switched off as a whole is still saved as
// shown.
bool GamePlaySceneObjects::IsShown() const { return gameObject()->activeSelf(); }

void GamePlaySceneObjects::ButtonOnClick() {
    // Drops the click entirely during a scene change, triggers included.
    if (ChapterPlayLinks::SceneChanging()) return;
    FireTriggers(directTriggerID);
    // Asked after the triggers have fired: if they opened a chat, partOnClick must not open a
    // second one over it.
    const bool chatRunning = ChapterPlayLinks::ChatRunning();
    AltDebug::Debug::Log("BUTTON CLICKED : " + std::to_string(partOnClick) + " : " +
                         (chatRunning ? "True" : "False"));
    if (partOnClick != -1 && !chatRunning) {
        AltDebug::Debug::Log("SEND CHAT : ");
        SendChatNew(partOnClick, false);
    }
}

void GamePlaySceneObjects::SetCurrentStateOnLoad(bool isActive) { gameObject()->SetActive(isActive); }

void GamePlaySceneObjects::SendChatNew(int partNumber, bool isSaveGameState) {
    // Saves before the part is checked, so a call with -1 can still save without opening a chat.
    if (isSaveGameState) ChapterPlayLinks::SaveGameState();
    if (partNumber == -1) return;
    // Side stories number their chapters by their own id, not by the chapter in the play state.
    const int chapter = Common_Valuable::ISsidestory ? Common_Valuable::choose_sidestoryid
                                                     : Common_Valuable::ply_cur_GPState().current_chapter_no;
    ChapterPlayLinks::OpenChatPart(chapter, partNumber);
}

void GamePlaySceneObjects::Toggle_OnClick(bool isActive) {
    // An object with a placeholder appears only in exchange for it: if the placeholder is already
    // hidden or disabled, the call changes nothing. Hiding leaves the placeholder alone.
    if (isActive && placeHolder) {
        // The placeholder's own flag: views other than the current one are inactive as a whole.
        if (!placeHolder->gameObject()->activeSelf() || !placeHolder->enabled()) return;
        gameObject()->SetActive(true);
        placeHolder->gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(isActive);
}

void GamePlaySceneObjects::FireTriggers(std::string_view triggerList) {
    if (triggerList.empty()) return;
    // Without a story handler the list is dropped silently, and the click goes on to its chat
    // part.
    if (auto* story = GamePlay_StorySceneHandler::Share()) story->DirectTriggerByID(triggerList);
}
