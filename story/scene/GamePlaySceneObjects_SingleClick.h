#pragma once

#include "story/scene/GamePlaySceneObjects.h"

// An object that disappears when clicked.
class GamePlayScene_SingleClickObject : public GamePlaySceneObjects {
public:
    void Init() override;
    std::string GetSaveData() override { return BaseRecord(); }
    // Hides itself; opens its chat part (saved) when it has no trigger, else fires the trigger only.
    void ButtonOnClick() override;
};

ENGINE_REGISTER_COMPONENT(GamePlayScene_SingleClickObject);
