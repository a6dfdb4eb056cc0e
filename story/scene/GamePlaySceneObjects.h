#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

// Base of the clickable objects of a location view. Each object keeps its state as one record of the
// chapter's ChapterSceneState: type code, id, shown flag, and what its kind adds.
class GamePlaySceneObjects : public engine::Behaviour {
public:
    engine::Ref<engine::Button> onClickButton;
    // The first word of the object's name; stored with the template.
    std::string sceneItemID;
    // The kind's type code, set by Init.
    std::string itemType;
    // Shown in this object's place until the story reveals this one.
    engine::Ref<GamePlaySceneObjects> placeHolder;
    int partOnClick = -1;
    std::string directTriggerID;

    // Sets the type code and the kind's defaults; once per chapter build, before any restore.
    virtual void Init();
    // The object's record.
    virtual std::string GetSaveData();
    virtual void ButtonOnClick();

    void SetCurrentStateOnLoad(bool isActive);
    void SendChatNew(int partNumber, bool isSaveGameState);
    // Shows or hides the object; an object with a placeholder shows only in the placeholder's stead.
    void Toggle_OnClick(bool isActive);
    // The object's own active flag, as its record writes it.
    bool IsShown() const;

    void Awake() override;
    void reflect(engine::Reflector& r) override;

protected:
    // The base record: type code; id; shown flag.
    std::string BaseRecord() const;
    // Runs a story trigger list; "" fires nothing.
    static void FireTriggers(std::string_view triggerList);
};

ENGINE_REGISTER_COMPONENT(GamePlaySceneObjects);
