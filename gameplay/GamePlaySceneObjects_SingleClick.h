/*
 * Declares a scene object whose type is set at Init and whose save record is the base one, with no
 * fields added.
 */
#pragma once

#include "gameplay/GamePlaySceneObjects.h"

// An object that disappears when clicked.
class GamePlayScene_SingleClickObject : public GamePlaySceneObjects {
public:
    void Init() override;
    std::string GetSaveData() override { return BaseRecord(); }
    void ButtonOnClick() override { ClickNotBuiltYet("GamePlayScene_SingleClickObject"); }
};

ENGINE_REGISTER_COMPONENT(GamePlayScene_SingleClickObject);
