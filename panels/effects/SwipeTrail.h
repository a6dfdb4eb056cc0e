#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}

// A trail that follows the finger across the screen while scene data or an animation lets it.
class SwipeTrail : public engine::Behaviour {
public:
    struct Ray {
        engine::Vector3 origin, direction;
    };

    bool test = true;
    engine::Ref<engine::Camera> RaycastCam;
    Ray mRay;
    float rayDistance = 0;

    // Moves the trail to where the pointer's ray meets the plane through the trail facing the camera.
    void SwipeTrail_Object();

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(SwipeTrail);
