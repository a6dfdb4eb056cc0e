/*
 * Maps points between local space and the world by climbing the parent chain one level at a time,
 * and lays rectangles out from anchors inside the parent's rectangle. The climb reads
 * localPosition() virtually, so a RectTransform's anchored layout takes part in the same walk as a
 * plain transform's stored position. A worked-out rectangle is kept against the engine's rect
 * version, so a change to the anchors, size or pivot has to reach rectsChanged, or rectangles
 * below would stay stale.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentCast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go && go->parent() ? go->parent()->transform() : nullptr;
}

// Scale, then turn, then shift, then the parent does the same. Point (1, 0) with scale 2, z 180
// and local position (5, 0) goes to (2, 0), (-2, 0) and (3, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    const Vector3 scaled = Vector3::Scale(p, localScale_);
    const Vector2 turned = math::rotate(scaled.xy(), localEuler_.z);
    const Vector3 inParent = Vector3{turned.x, turned.y, scaled.z} + localPosition();
    const Transform* up = parent();
    return up ? up->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down: the parents' steps come off first, then this shift,
// turn and scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* up = parent();
    const Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
    const Vector3 shifted = inParent - localPosition();
    const Vector2 turned = math::rotate(shifted.xy(), -localEuler_.z);
    // An axis scaled to 0 has no inverse, so it comes back as 0 rather than infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(turned.x, localScale_.x), div(turned.y, localScale_.y), div(shifted.z, localScale_.z)};
}

Vector3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->TransformPoint(localPosition()) : localPosition();
}

// The virtual setter takes the result, so on a RectTransform this moves anchoredPosition.
void Transform::setPosition(Vector3 world) {
    const Transform* up = parent();
    setLocalPosition(up ? up->InverseTransformPoint(world) : world);
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), localScale_) : localScale_;
}

// A plain sum of angles, not wrapped: 270 under 180 gives 450.
float Transform::rotationZ() const {
    const Transform* up = parent();
    return (up ? up->rotationZ() : 0.0f) + localEuler_.z;
}

// The delta is in world units: under a parent scaled by 2, moving 4 changes the local position by
// 2.
void Transform::Translate(Vector3 delta) {
    const Vector2 turned = math::rotate(delta.xy(), rotationZ());
    setPosition(position() + Vector3{turned.x, turned.y, delta.z});
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = gameObject()->FindChild(path);
    return found ? found->transform() : nullptr;
}

Transform* Transform::GetChild(int index) const {
    GameObject* child = gameObject()->GetChild(index);
    return child ? child->transform() : nullptr;
}

int Transform::childCount() const { return gameObject()->childCount(); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    gameObject()->SetParent(newParent ? newParent->gameObject() : nullptr, worldPositionStays);
}

void Transform::reflect(Reflector& r) {
    r("localPosition", localPosition_);
    r("localScale", localScale_);
    r("localEulerAngles", localEuler_);
}

// ---- RectTransform

Rect RectTransform::parentRect() const {
    const Transform* up = parent();
    const auto* rt = component_cast<RectTransform>(up);
    return rt ? rt->rect() : Rect{};
}

// The point anchoredPosition is measured from, in the parent's space: the pivot's fraction of the
// way between the anchors. With a parent from x -100 to 100, anchors 0.25 and 0.75 and pivot 0, it
// is -50; with pivot 0.5 it is 0.
Vector2 RectTransform::anchorReference() const {
    const Rect pr = parentRect();
    const Vector2 lo = pr.min() + Vector2::Scale(pr.size(), anchorMin_);
    const Vector2 hi = pr.min() + Vector2::Scale(pr.size(), anchorMax_);
    return lo + Vector2::Scale(hi - lo, pivot_);
}

Vector3 RectTransform::localPosition() const {
    const Vector2 p = anchorReference() + anchoredPosition_;
    return {p.x, p.y, Transform::localPosition().z};
}

void RectTransform::setLocalPosition(Vector3 p) {
    anchoredPosition_ = p.xy() - anchorReference();
    // Only z is stored in the base; x and y are worked out from the anchors on each read.
    Transform::setLocalPosition({0, 0, p.z});
}

Rect RectTransform::rect() const {
    // Kept while no rectangle above can have changed: hit tests and layouts ask every point's
    // chain of parents.
    const Engine* world = Engine::tryCurrent();
    // Without an engine there is no version to compare, so the rectangle is worked out on each
    // call.
    if (world && rectAt_ == world->rectVersion()) return rect_;
    const Rect pr = parentRect();
    // A parent 200 wide with anchors 0 and 1 and sizeDelta -20 gives 180; pivot 0.5 then puts the
    // left edge at -90.
    const Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    const Rect worked{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    if (world) {
        rect_ = worked;
        rectAt_ = world->rectVersion();
    }
    return worked;
}

void RectTransform::assign(Vector2& field, Vector2 value) {
    // An equal value leaves the version alone, so kept rectangles stay usable.
    if (field == value) return;
    field = value;
    rectsChanged();
}

void RectTransform::rectsChanged() {
    if (Engine* world = Engine::tryCurrent()) world->rectChanged();
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = rect();
    corners[0] = TransformPoint({r.x, r.y, 0});
    corners[1] = TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::worldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Starts from a real corner, not 0, so a rectangle away from the origin isn't stretched to it.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Solves the size formula in rect() for sizeDelta: for size 150 in a parent 200 wide with anchors
// 0.25 and 0.75, it is 150 - 100 = 50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect pr = parentRect();
    Vector2 delta = sizeDelta_;
    if (axis == 0)
        delta.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        delta.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    assign(sizeDelta_, delta);  // fitters set the same size every frame
}

void RectTransform::reflect(Reflector& r) {
    // The base keeps these private, so copies are reflected and written back at the end.
    Vector3 scale = localScale(), euler = localEulerAngles();
    const Vector2 shape[] = {anchorMin_, anchorMax_, sizeDelta_, pivot_};
    r("anchorMin", anchorMin_);
    r("anchorMax", anchorMax_);
    r("anchoredPosition", anchoredPosition_);
    r("sizeDelta", sizeDelta_);
    r("pivot", pivot_);
    // Reading the fields leaves the rectangles below as they were; writing them may not.
    if (shape[0] != anchorMin_ || shape[1] != anchorMax_ || shape[2] != sizeDelta_ || shape[3] != pivot_)
        rectsChanged();
    r("localScale", scale);
    r("localEulerAngles", euler);
    setLocalScale(scale);
    setLocalEulerAngles(euler);
}

void Transform::LookAt(Vector3 worldTarget) {
    const Vector3 from = position();
    const float dx = worldTarget.x - from.x, dy = worldTarget.y - from.y, dz = worldTarget.z - from.z;
    constexpr float kDegrees = 57.2957795f;
    // Yaw is measured from +z towards +x, so an offset of (1, 0, 1) gives 45. Pitch is negative
    // for a target above, and z keeps its value.
    const float yaw = std::atan2(dx, dz) * kDegrees;
    const float pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kDegrees;
    setLocalEulerAngles({pitch, yaw, localEuler_.z});
}

}  // namespace engine
