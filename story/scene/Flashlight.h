#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Light;
}
class GamePlaySceneObjects;

// A spot light the player sweeps over a dark scene view with a finger: mode 2 finds an object, mode 3
// finds and holds it for a while, mode 4 points at it. It reports by firing a trigger list.
class Flashlight : public engine::Behaviour {
public:
    engine::Ref<GamePlaySceneObjects> targetSceneObject;
    engine::Ref<engine::Light> flashLight;
    float searchRange = 1;
    float engageDuration = 2;
    int searchMode = 0;
    bool isEngaged = false;
    bool searchFinished = false;
    float engageTime = 0;
    std::string afterTriggerID;
    // Where a finger last shone the light, on the screen and on the scene's plane; unset until a
    // finger has moved it since the last command.
    bool shone = false;
    engine::Vector2 shoneAt;
    engine::Vector3 litPoint;

    void SetNewSearchTarget(int mode, std::string_view objectID, std::string_view trigger, float duration);
    void SetLightPositionToTarget(int mode, std::string_view objectID, std::string_view trigger);
    void SetFlashLightOff();
    engine::Light* FlashLightComponent();

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    void PointerStep();
    static GamePlaySceneObjects* FindInView(std::string_view objectID);
    void Fire(std::string_view trigger);
};

ENGINE_REGISTER_COMPONENT(Flashlight);
