#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/GamePlayScene.h"

namespace engine {
class Button;
}

// One place button of the notebook map: visible once unlocked, usable once the story grants it;
// choosing it closes the notebook and fires the place's trigger list or moves to its entrance view.
class NewMap_Location : public engine::Behaviour {
public:
    // What TriggerOnClick holds for "move to the entrance view".
    static constexpr std::string_view kToEntrance = "-1";

    MapLocations mapLocation = MapLocations::NotAvailable;
    engine::Ref<engine::Button> mapButton;
    // Unlocked on a fresh start of any branch after this one.
    int unlockBranchID = 0;
    bool unlocked = false;
    bool permission = false;
    // Scene index of the entrance view in the current chapter, -1 for none.
    int defaultSceneID = -1;
    std::string triggerOnClick{kToEntrance};

    void LocationInitialize();
    void MatchingScene();
    void SetMapObjectColor();
    void ButtonOnClick();

    bool Unlocked() const { return unlocked; }
    void Unlocked(bool value);
    bool Permission() const { return permission; }
    void Permission(bool value);
    const std::string& TriggerOnClick() const { return triggerOnClick; }
    void TriggerOnClick(std::string value) { triggerOnClick = std::move(value); }
    int DefaultSceneID() const { return defaultSceneID; }
    void DefaultSceneID(int value) { defaultSceneID = value; }

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(NewMap_Location);
