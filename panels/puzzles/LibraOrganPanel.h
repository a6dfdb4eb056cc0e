#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
class GamePlayScene_ObjectSet;

// A balance whose beam tilts towards the heavier plate; the loads are the state indexes of two scene
// objects. The beam turns over 1 / speed physics steps along the shorter arc; each time it comes to
// rest level the success trigger fires.
class LibraOrganPanel : public OrganPanel {
public:
    static constexpr float kTilt = 20;

    engine::Ref<engine::GameObject> rbLever, plateLeft, plateRight;
    engine::Ref<engine::Button> leftPlateButton, rightPlateButton;
    engine::Ref<GamePlayScene_ObjectSet> leftChecker, rightChecker;
    engine::Ref<engine::Image> blocker;
    std::string successTrigger;
    float speed = 0.05f;
    float interval = 0;
    bool onChange = false;
    engine::Vector3 zAim;
    float startAngleZ = 0, targetAngleZ = 0, compareDegree = 0;

    void Balancing();
    void SetRotateAim(float newAngleZ);
    engine::Routine CheckBalance();

    // Opening enables every picture: the blocker is put back to whether the beam moves.
    void Show() override { Blocking(onChange); }
    void OnEnable() override;
    void FixedUpdate() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void PlateTapped();
    void Blocking(bool on);
};

ENGINE_REGISTER_COMPONENT(LibraOrganPanel);
