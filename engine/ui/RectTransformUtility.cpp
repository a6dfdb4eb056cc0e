/*
 * Maps screen points into the world or local space of a UI rectangle, and world points back to the
 * screen. Both screen-to-rectangle conversions go through toWorld, which picks the mapping from
 * the canvas above the rectangle, and the containment test builds on the local one. Output
 * arguments are written only when a rectangle is given, so callers must look at the returned flag
 * first.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// An overlay canvas lies in screen pixels whatever camera is named; otherwise the given camera
// (or the canvas's own) maps the point.
Vector3 toWorld(const RectTransform& rect, Vector2 screen, const Camera* camera) {
    Canvas* canvas = rect.gameObject() ? rect.gameObject()->GetComponentInParent<Canvas>() : nullptr;
    if (canvas) {
        if (!canvas->eventCamera()) return Vector3(screen);
        if (!camera) camera = canvas->eventCamera();
    }
    // Outside a canvas and with no camera, pixels and world units are taken as the same.
    if (!camera) return Vector3(screen);
    return camera->ScreenToWorldPoint(Vector3(screen));
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    if (!rect) return false;
    localPoint = rect->InverseTransformPoint(toWorld(*rect, screenPoint, camera)).xy();
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (!rect) return false;
    worldPoint = toWorld(*rect, screenPoint, camera);
    worldPoint.z = rect->position().z;  // on the rectangle's plane, not the camera's
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    // The conversion fails on a null rectangle, and && then stops before rect is dereferenced, so
    // a null rectangle contains nothing.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

}  // namespace engine
