/*
 * Runs a clickable object through numbered states and decides what a click does from two flags,
 * the object's type and the item in hand. SwitchObjectState copies the chosen state into flat
 * fields, and the click code reads those copies, not the state list. Besides type code and id, a
 * save keeps the state index and the flags; the restore switches to that index first, which
 * refills the copies, and then puts the saved flags on top. Part numbers and trigger texts use -1
 * for none.
 */
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "foundation/Item.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/StoryHost.h"
#include "story/scene/ChapterSceneState.h"
#include "story/scene/GamePlayScene.h"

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
    itemType = std::string(ChapterSceneState::kObjectSetCode);
    // Applies the authored initial state, so the copied fields are filled before the first click;
    // with an empty state list it only logs a warning.
    SwitchObjectState(stateIndex);
    // A checked chapter template never gets here with these; an object set built some other way says so.
    for (const std::string& problem : AuthoringProblems())
        engine::Log::error("object set '" + sceneItemID + "' " + problem);
}

std::vector<std::string> GamePlayScene_ObjectSet::AuthoringProblems() const {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < objectState.size(); ++i) {
        const GameObjectState& state = objectState[i];
        const std::string where = "state " + std::to_string(i) + ": ";
        // Caught at the build rather than at the click: the switcher cannot show a view it is not given.
        if (state.type == SceneObjectType::Door && !NextScene)
            problems.push_back(where + "a door without a next view; it cannot be passed");
        // -1 (keep the picture) and an index past the list (hide it) are both legal, so only lower
        // values are reported.
        if (state.spriteID < -1) problems.push_back(where + "spriteID " + std::to_string(state.spriteID));
        // The two lists pair up by index; two wrong items with one part are reported, surplus
        // parts are not.
        if (state.wrongItemChatPart.size() < state.wrongItemID.size())
            problems.push_back(where + "a wrong item without its refusal part");
    }
    return problems;
}

std::string GamePlayScene_ObjectSet::GetSaveData() {
    const std::string index = std::to_string(stateIndex);
    return ChapterSceneState::Record({itemType, sceneItemID, index, ChapterSceneState::Flag(IsShown()),
                                      ChapterSceneState::Flag(itemUsed),
                                      ChapterSceneState::Flag(organProcessed)});
}

void GamePlayScene_ObjectSet::SwitchObjectState(int newStateNum) {
    // Checked before anything is written, so a bad number cannot leave the set half switched.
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

    // With three sprites, 0 to 2 show that sprite, 3 hides the picture, and -1 leaves both sprite
    // and visibility as they were.
    if (auto* picture = GetComponent<engine::Image>(); picture && state.spriteID != -1) {
        if (state.spriteID >= static_cast<int>(spriteList.size())) {
            picture->setEnabled(false);
        } else if (state.spriteID >= 0) {
            const auto& sprite = spriteList[static_cast<std::size_t>(state.spriteID)];
            if (picture->sprite != sprite) picture->sprite = sprite;
            picture->setEnabled(true);
        }
    }

    // 0 makes the flag true, 1 makes it false, and -1 carries it over from the previous state.
    if (state.itemUsedState != -1) itemUsed = state.itemUsedState == 0;
    if (state.organProcessedState != -1) organProcessed = state.organProcessedState == 0;
}

void GamePlayScene_ObjectSet::SetCurrentState(int objectStateIndex, bool isActive, bool isItemUsed,
                                              bool isOrganProcessed) {
    // Must come first: the switch can overwrite the shown flag and the two others with the state's
    // own values.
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

bool GamePlayScene_ObjectSet::use_hand_item() const {
    auto* host = StoryHost::Get();
    const Item* held = host ? host->Get_HandItem() : nullptr;
    // -1 also stands for no needed item, so an item with id -1 must not count as a match.
    return held && held->id != -1 && held->id == currentStateItemID;
}

void GamePlayScene_ObjectSet::BagItemUsed() {
    auto* host = StoryHost::Get();
    if (!host) return;
    // Reads currentStateItemID, so callers run this before the chat or trigger that follows the
    // use.
    host->Remove_Item_To_Player_Bag(currentStateItemID);
    if (host->BagPanelOpen()) host->BagButton_OnClick();
    host->Init_ItemObject_ToClearColor();
}

// The first listed match decides. With wrong items 4 and 7 and parts 20 and 21, holding 7 opens
// part 21 unsaved, while holding 9 or nothing runs the action.
void GamePlayScene_ObjectSet::WrongItemHandler(const std::function<void(int, bool)>& action, int nextChatNo,
                                               bool isSave) {
    auto* host = StoryHost::Get();
    const Item* held = host ? host->Get_HandItem() : nullptr;
    if (held && !wrongItemID.empty()) {
        for (std::size_t i = 0; i < wrongItemID.size(); ++i) {
            if (wrongItemID[i] != held->id) continue;
            if (i < wrongItemChatPart.size()) SendChatNew(wrongItemChatPart[i], false);
            return;
        }
    }
    action(nextChatNo, isSave);
}

void GamePlayScene_ObjectSet::TransitNextScene(int nextChatPartNo, bool /*dummy2*/) {
    if (doorSoundID != "-1") FireTriggers(doorSoundID);
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    if (!switcher) return;
    if (CurrentScene) switcher->current_GamePlayScene = CurrentScene;
    // Cleared first, so a failed search cannot reuse the number from an earlier move.
    Next_Scene_no = -1;
    auto* views = StoryHost::Get();
    if (ChapterSceneGroup* chapter = views ? views->current_chapter() : nullptr; chapter && NextScene) {
        const auto& scenes = chapter->Scenes;
        // Views are matched by identity; the position in the chapter's list is the number the
        // switcher takes.
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].get() == NextScene.get()) Next_Scene_no = static_cast<int>(i);
    }
    if (Next_Scene_no == -1) {
        engine::Log::error("door '" + sceneItemID + "' leads to no view of the chapter");
        return;
    }
    if (nextChatPartNo == -1)
        switcher->Change_GamePlayScene(Next_Scene_no);
    else
        switcher->Change_GamePlayScene_Chat(Next_Scene_no, nextChatPartNo);
}

void GamePlayScene_ObjectSet::ButtonOnClick() {
    if (ChapterPlayLinks::SceneChanging()) return;
    // This chat does not end the click; the checks below still run after it.
    if (onClickChatPartID != -1) SendChatNew(onClickChatPartID, false);
    // A state that needs no item and has a trigger ends here, even while a chat runs, and ignores
    // both flags.
    if (triggerID != "-1" && currentStateItemID == -1) {
        FireTriggers(triggerID);
        return;
    }
    if (ChapterPlayLinks::ChatRunning()) return;

    const auto chat = [this](int part, bool save) { SendChatNew(part, save); };
    // Has the same signature as the chat action, so WrongItemHandler can refuse an item before
    // either; the door move ignores the save flag.
    const auto door = [this](int part, bool) { TransitNextScene(part, false); };
    const bool isDoor = myType == SceneObjectType::Door;
    const bool matches = use_hand_item();

    if (itemUsed) {
        // The matching item on an already unlocked door locks it again, and this comes before the
        // processed flag is looked at.
        if (isDoor && matches) {
            BagItemUsed();
            itemUsed = false;
            SendChatNew(lockingChatPartID, true);
        } else if (!organProcessed) {
            WrongItemHandler(chat, organNotProcessedChatPartID, true);
        } else if (isDoor) {
            WrongItemHandler(door, nextChatPartID, false);
        } else {
            WrongItemHandler(chat, nextChatPartID, false);
        }
        return;
    }
    if (matches) {
        BagItemUsed();
        // Set before the chat is sent with its save flag, so that save can include the new value.
        itemUsed = true;
        if (unlockingChatPartID != -1)
            SendChatNew(unlockingChatPartID, true);
        else if (triggerID != "-1")
            FireTriggers(triggerID);
        return;
    }
    // Neither used nor matching: with the processed flag set only the item is lacking, otherwise
    // both are.
    WrongItemHandler(chat, organProcessed ? itemNotProcessedChatPartID : bothNotProcessedChatPartID, false);
}
