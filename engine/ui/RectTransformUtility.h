#pragma once

#include "engine/Math.h"

namespace engine {

class Camera;
class RectTransform;

// Screen points against UI rectangles. Canvas space is screen pixels, so the camera is only used
// for objects outside a canvas (world space).
struct RectTransformUtility {
    // The point in the rectangle's local space (pivot at the origin); false when there is no rectangle.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // The screen point on the plane of the rectangle, in world space; false when there is no rectangle.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace engine
