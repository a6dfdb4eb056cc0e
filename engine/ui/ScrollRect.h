#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/services/Signal.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// Scrolls `content` inside `viewport` (its own rectangle when none) by dragging; the content is
// kept within the viewport. The normalised position is 0..1 per axis: 0 shows the content's left
// or bottom edge, 1 its right or top edge.
class ScrollRect : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Signal<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }
    // There is no inertia: the content stops as the finger does.
    void StopMovement() {}

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData&) override {}
    void reflect(Reflector& r) override;

private:
    Rect viewRect() const;
    // Moves the content by a world-space offset, kept within the viewport.
    void moveContent(Vector2 worldDelta);
};

ENGINE_REGISTER_COMPONENT(ScrollRect);

}  // namespace engine
