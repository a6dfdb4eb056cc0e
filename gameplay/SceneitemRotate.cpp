/*
 * Adds `speed` to the local z angle at each update, without scaling by elapsed time; `stop` leaves
 * the angle where it is.
 */
#include "gameplay/SceneitemRotate.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void SceneitemRotate::Rotate() {
    if (stop) return;
    engine::Transform* t = transform();
    auto angles = t->localEulerAngles();
    angles.z += speed;
    t->setLocalEulerAngles(angles);
}

void SceneitemRotate::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("speed", speed);
    r("stop", stop);
}
