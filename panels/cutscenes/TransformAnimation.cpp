#include "panels/cutscenes/TransformAnimation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {

engine::Vector3 MoveTowards(engine::Vector3 at, engine::Vector3 target, float most) {
    const engine::Vector3 d{target.x - at.x, target.y - at.y, target.z - at.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= most || length == 0) return target;
    const float f = most / length;
    return {at.x + d.x * f, at.y + d.y * f, at.z + d.z * f};
}

}  // namespace

void TransformAnimation::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("showPos", showPos);
    r("hidePos", hidePos);
    r("transformTime", transformTime);
}

void TransformAnimation::Init() {
    isOpened = false;
    isMoving = false;
}

engine::Routine TransformAnimation::PlayFull() {
    isMoving = true;
    while (isMoving) co_await engine::WaitForFixedUpdate{};
}

void TransformAnimation::Update() {
    // The step comes from the first frame that has a duration (a frame at time scale 0 has none,
    // and a step of 0 would never arrive); a slide time of 0 or less arrives in one frame.
    if (!stepKnown_ && (engine::Time::deltaTime() > 0 || transformTime <= 0)) {
        const float distance = std::hypot(showPos.x - hidePos.x, showPos.y - hidePos.y);
        deltaDistance = transformTime > 0 ? distance * engine::Time::deltaTime() / transformTime : distance;
        stepKnown_ = true;
    }
    if (!isMoving || !stepKnown_) return;
    engine::Transform* own = gameObject()->transform();
    const engine::Vector3 target = isOpened ? hidePos : showPos;
    // A zero step (both places the same) arrives at once rather than never.
    const engine::Vector3 next =
        MoveTowards(own->localPosition(), target, deltaDistance > 0 ? deltaDistance : INFINITY);
    own->setLocalPosition(next);
    if (next == target) {
        isOpened = !isOpened;
        isMoving = false;
    }
}
