/*
 * Turns a collider's size and offset into a world-space rectangle on each call, so it follows the
 * transform without a cache. Enabling a collider brings up the contact subsystem.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/physics/Physics2D.h"

namespace engine {

Rect BoxCollider2D::bounds() const {
    const Transform* t = transform();
    const Vector3 centre = t ? t->TransformPoint(Vector3(offset)) : Vector3(offset);
    const Vector3 scale = t ? t->lossyScale() : Vector3::one();
    // The absolute value keeps mirrored objects valid: size 2 at scale -3 gives width 6, not -6.
    const float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

void BoxCollider2D::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("size", size);
    r("offset", offset);
    r("isTrigger", isTrigger);
}

void BoxCollider2D::OnEnable() { Physics2D::ensure(); }

void Rigidbody2D::reflect(Reflector& r) {
    Component::reflect(r);
    r("bodyType", bodyType);
    r("gravityScale", gravityScale);
    r("simulated", simulated);
}

}  // namespace engine
