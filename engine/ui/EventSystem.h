#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class GameObject;
class Graphic;

// Routes pointer events to UI objects. A press hits the topmost raycast target under the pointer:
// canvases in sorting order, and within one canvas later objects in tree order (later siblings,
// children over parents) on top; a CanvasGroup that does not block raycasts lets the pointer
// through its subtree. From the object hit, each kind of event goes to the nearest object up the
// tree with an enabled handler for it. A click needs the release over the object that took the
// press; moving further than pixelDragThreshold from the press starts a drag (begin, drag per move,
// drop where released, end).
class EventSystem {
public:
    // The running engine's event system (made on first use).
    static EventSystem* current();

    int pixelDragThreshold = 10;

    // The raycast targets under a screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
    GameObject* RaycastTop(Vector2 screenPoint) const;
    // True while the pointer is over a raycast target.
    bool IsPointerOverGameObject() const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    void dispatch(const InputEvent& event);

private:
    void press(Vector2 p);
    void move(Vector2 p);
    void release(Vector2 p);
    void hover(GameObject* hit);

    PointerEventData data_;
    bool pressed_ = false;
    Ref<GameObject> hovered_;
    Ref<GameObject> selected_;
};

// Finds, from `start` up, the nearest object with an enabled behaviour implementing H.
template <class H>
GameObject* FindHandlerObject(GameObject* start);
// Calls `fn(handler)` for every enabled H on the nearest such object; returns that object.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn fn);
// Calls `fn(handler)` for every enabled H on `object` itself; true when there was one.
template <class H, class Fn>
bool Execute(GameObject* object, Fn fn);

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {

template <class H, class Fn>
bool Execute(GameObject* object, Fn fn) {
    if (!object) return false;
    std::vector<Ref<Behaviour>> found;
    for (auto* b : object->GetComponents<Behaviour>())
        if (dynamic_cast<H*>(b) && b->isActiveAndEnabled()) found.emplace_back(b);
    for (auto& b : found)
        if (b && b->isActiveAndEnabled()) fn(*dynamic_cast<H*>(b.get()));
    return !found.empty();
}

template <class H>
GameObject* FindHandlerObject(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent())
        for (auto* b : o->GetComponents<Behaviour>())
            if (dynamic_cast<H*>(b) && b->isActiveAndEnabled()) return o;
    return nullptr;
}

template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn fn) {
    GameObject* target = FindHandlerObject<H>(start);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine
