/*
 * Moves an object to the pointer while the first finger moves or the primary mouse button is held.
 * Update checks the input and `test`, which Start clears, so following begins once something sets
 * that flag again. SwipeTrail_Object then intersects the pointer's ray with the plane through the
 * object.
 */
#include "panels/effects/SwipeTrail.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {

float Dot(engine::Vector3 a, engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void SwipeTrail::Start() { test = false; }

void SwipeTrail::Update() {
    const bool moving =
        engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Moved;
    if ((moving || engine::Input::GetMouseButton(0)) && test) SwipeTrail_Object();
}

void SwipeTrail::SwipeTrail_Object() {
    if (!RaycastCam) return;
    // The 2D cameras look along +z, so the ray is straight into the screen from the pointer.
    const engine::Vector3 forward{0, 0, 1};
    const engine::Vector3 pointer = engine::Input::mousePosition();
    mRay = {RaycastCam->ScreenToWorldPoint({pointer.x, pointer.y, 0}), forward};
    const engine::Vector3 normal{-forward.x, -forward.y, -forward.z};
    const engine::Vector3 onPlane = transform()->position();
    const float facing = Dot(mRay.direction, normal);
    if (std::abs(facing) < 1e-6f) return;
    const engine::Vector3 toPlane{onPlane.x - mRay.origin.x, onPlane.y - mRay.origin.y,
                                  onPlane.z - mRay.origin.z};
    // With the ray's origin at z = -10 and the object at z = 5, toPlane.z is 15 and its dot
    // product with the normal is -15; dividing by a facing of -1 gives a distance of 15.
    const float distance = Dot(toPlane, normal) / facing;
    if (distance < 0) return;  // the plane lies behind the camera
    rayDistance = distance;
    // The ray has no x or y component, so the object takes the pointer's x and y and keeps its own
    // depth.
    transform()->setPosition({mRay.origin.x + mRay.direction.x * rayDistance,
                              mRay.origin.y + mRay.direction.y * rayDistance,
                              mRay.origin.z + mRay.direction.z * rayDistance});
}

void SwipeTrail::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("test", test);
    r("RaycastCam", RaycastCam);
}
