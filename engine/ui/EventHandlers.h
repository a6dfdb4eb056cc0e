#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

// What a pointer event handler is told.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int button = 0;
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    Ref<GameObject> pointerEnter;           // the object the pointer is over
    Ref<GameObject> pointerPress;           // the object that took the press
    Ref<GameObject> rawPointerPress;        // the object hit by the press
    Ref<GameObject> pointerDrag;            // the object being dragged
    Ref<GameObject> pointerCurrentRaycast;  // the object under the pointer for this event
    void Use() { used = true; }
};

// Behaviours implement the handlers they want; the event system finds, from the object hit, the
// nearest object up the tree with an enabled handler of the kind, and calls every such handler there.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};

}  // namespace engine
