#pragma once

#include "story/scene/GamePlaySceneObjects.h"

// A pick-up object that is replaced by another one once clicked.
class Scene_Item_OnClick : public GamePlaySceneObjects {
public:
    engine::Ref<Scene_Item_OnClick> After_GetOnClick;
    // At build time this object shows and its replacement hides.
    bool DefaultActive = false;

    void Init() override;
    std::string GetSaveData() override { return BaseRecord(); }
    // Fires its trigger; unless a chat runs, swaps to its replacement (saved) and opens its chat part.
    void ButtonOnClick() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(Scene_Item_OnClick);
