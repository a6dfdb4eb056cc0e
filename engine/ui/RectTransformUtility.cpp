#include "engine/ui/RectTransformUtility.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

Vector3 toWorld(const RectTransform& rect, Vector2 screen, const Camera* camera) {
    const bool inCanvas = rect.gameObject() && rect.gameObject()->GetComponentInParent<Canvas>();
    if (inCanvas || !camera) return Vector3(screen);
    return camera->ScreenToWorldPoint(Vector3(screen));
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    if (!rect) return false;
    localPoint = rect->InverseTransformPoint(toWorld(*rect, screenPoint, camera)).xy();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

}  // namespace engine
