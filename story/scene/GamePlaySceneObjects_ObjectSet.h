#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Reflect.h"
#include "story/scene/GamePlaySceneObjects.h"

namespace engine {
class Sprite;
}
class GamePlayScene;

enum class SceneObjectType : int { None = 0, Door = 1, ClickUsed = 2 };

// One numbered state of an object set; authored with the chapter's template.
struct GameObjectState {
    std::string objectTitle = "Scene Object's Title";
    SceneObjectType type = SceneObjectType::None;
    bool objectEnabled = false;
    int chatPartOnClick = -1;
    std::string trigger_id = "-1";
    int itemNotProcessedChat_id = -1;
    int organNotProcessedChat_id = -1;
    int bothNotProcessedChat_id = -1;
    int nextSceneChat_id = -1;
    std::string doorSoundTrigger_id = "-1";
    int unlockingChat_id = -1;
    int lockingChat_id = -1;
    int usingItemID = -1;
    // Index into the set's spriteList; -1 keeps the picture, past the end hides it.
    int spriteID = -1;
    // -1 keeps the flag, 0 sets it, anything else clears it.
    int itemUsedState = -1;
    int organProcessedState = -1;
    std::vector<int> wrongItemID;
    std::vector<int> wrongItemChatPart;

    void reflect(engine::Reflector& r);
};

// An object with numbered states that reacts to the held bag item (doors among them).
class GamePlayScene_ObjectSet : public GamePlaySceneObjects {
public:
    std::vector<GameObjectState> objectState;
    // The current state; the authored value is the initial one.
    int stateIndex = 0;
    std::vector<std::shared_ptr<engine::Sprite>> spriteList;

    // Copied from the current state by SwitchObjectState.
    SceneObjectType myType = SceneObjectType::None;
    int onClickChatPartID = -1;
    std::string triggerID = "-1";
    int itemNotProcessedChatPartID = -1;
    int organNotProcessedChatPartID = -1;
    int bothNotProcessedChatPartID = -1;
    int nextChatPartID = -1;
    std::string doorSoundID = "-1";
    int unlockingChatPartID = -1;
    int lockingChatPartID = -1;
    int currentStateItemID = -1;
    std::vector<int> wrongItemID;
    std::vector<int> wrongItemChatPart;

    // Doors: the view the door belongs to and the one it leads to.
    engine::Ref<GamePlayScene> CurrentScene;
    engine::Ref<GamePlayScene> NextScene;
    int Next_Scene_no = -1;

    bool itemUsed = false;
    bool organProcessed = false;

    void Init() override;
    // "5"; id; state index; shown flag; item-used flag; processed flag.
    std::string GetSaveData() override;
    // The onClick chat, the no-item trigger, then the decision by the two flags, type and held item.
    void ButtonOnClick() override;

    bool HasState(int stateNum) const {
        return stateNum >= 0 && stateNum < static_cast<int>(objectState.size());
    }
    // What the authored states get wrong, one line each naming the state: a door without a next view,
    // a picture index below -1, a wrong item without its refusal part.
    std::vector<std::string> AuthoringProblems() const;
    // Makes state n current: shown flag, copied fields, picture and flags. A state the set does not
    // have is logged and changes nothing.
    void SwitchObjectState(int newStateNum);
    // The restore: switches to the state, then the saved flags win over the state's.
    void SetCurrentState(int objectStateIndex, bool isActive, bool isItemUsed, bool isOrganProcessed);
    bool UsePermission() const { return itemUsed && organProcessed; }
    // An item is held and it is the one the current state needs.
    bool use_hand_item() const;
    // One charge of the state's item is used; the open bag panel is refilled and its marks cleared.
    void BagItemUsed();
    // A held item listed in wrongItemID opens its refusal part; otherwise `action` runs with the part
    // and the save flag.
    void WrongItemHandler(const std::function<void(int, bool)>& action, int nextChatNo, bool isSave);
    // Door move: the door sound, then the switch to NextScene with the chat part (-1: none).
    void TransitNextScene(int nextChatPartNo, bool dummy2);

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(GamePlayScene_ObjectSet);
