/*
 * Moves the content rectangle under a fixed view, by drag or by normalised position. Every
 * movement ends in moveContent, which applies the axis switches and the limits and raises the
 * signal, so setNormalizedPosition only works out an offset for it. All sums are done on world
 * rectangles.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Reflect.h"

namespace engine {

Rect ScrollRect::viewRect() const {
    if (viewport) return viewport->worldRect();
    auto* own = gameObject() ? gameObject()->rectTransform() : nullptr;
    return own ? own->worldRect() : Rect{};
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return {};
    const Rect c = content->worldRect(), v = viewRect();
    const float spanX = c.width - v.width, spanY = c.height - v.height;
    // An axis whose content fits the view reports 0. With content 300 wide at x = -50 and a view
    // 100 wide at 0, the result is 50 / 200 = 0.25.
    return {spanX > 0 ? std::clamp((v.x - c.x) / spanX, 0.0f, 1.0f) : 0.0f,
            spanY > 0 ? std::clamp((v.y - c.y) / spanY, 0.0f, 1.0f) : 0.0f};
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
    if (!content) return;
    const Rect c = content->worldRect(), v = viewRect();
    Vector2 delta;
    // In that same setup, position 0.5 wants the content at 0 - 0.5 * 200 = -100, so the offset is
    // -50.
    if (c.width > v.width) delta.x = (v.x - std::clamp(position.x, 0.0f, 1.0f) * (c.width - v.width)) - c.x;
    if (c.height > v.height)
        delta.y = (v.y - std::clamp(position.y, 0.0f, 1.0f) * (c.height - v.height)) - c.y;
    moveContent(delta);
}

void ScrollRect::moveContent(Vector2 worldDelta) {
    if (!content) return;
    const Rect c = content->worldRect(), v = viewRect();
    auto clampAxis = [](float offset, float cMin, float cSize, float vMin, float vSize) {
        if (cSize <= vSize) return 0.0f;               // nothing to scroll
        // lo stays below hi because the content is larger than the view here, as std::clamp
        // requires.
        const float lo = vMin + vSize - cSize - cMin;  // content's far edge at the view's edge
        const float hi = vMin - cMin;
        return std::clamp(offset, lo, hi);
    };
    Vector2 d{horizontal ? clampAxis(worldDelta.x, c.x, c.width, v.x, v.width) : 0.0f,
              vertical ? clampAxis(worldDelta.y, c.y, c.height, v.y, v.height) : 0.0f};
    // Pushing against an edge or along a disabled axis leaves no offset, so listeners are not
    // called.
    if (d.x == 0 && d.y == 0) return;
    const Vector3 p = content->position();
    content->setPosition({p.x + d.x, p.y + d.y, p.z});
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    moveContent(data.delta);
}

void ScrollRect::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("content", content);
    r("viewport", viewport);
    r("horizontal", horizontal);
    r("vertical", vertical);
}

}  // namespace engine
