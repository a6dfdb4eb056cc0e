#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

struct Candidate {
    Graphic* graphic;
    int sortingOrder;
    int treeIndex;
};

bool inChain(GameObject* leaf, GameObject* o) {
    for (GameObject* x = leaf; x; x = x->parent())
        if (x == o) return true;
    return false;
}

}  // namespace

EventSystem* EventSystem::current() { return &UiSystem::ensure().events(); }

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    // What lies beyond the screen's edge cannot be touched, whatever a canvas places there.
    if (!Screen::Contains(screenPoint)) return {};
    std::vector<Candidate> found;
    auto* engine = Engine::tryCurrent();
    UiSystem* system = engine ? engine->findSubsystem<UiSystem>() : nullptr;
    if (system)
        system->forEachGraphic([&](Behaviour& control, int index) {
            auto& g = static_cast<Graphic&>(control);
            if (!g.raycastTarget || !g.isActiveAndEnabled()) return;
            auto* canvas = g.canvas();
            auto* rt = g.rectTransform();
            if (!canvas || !canvas->isActiveAndEnabled() || !rt) return;
            if (!rt->worldRect().Contains(canvas->ScreenToCanvasWorld(screenPoint))) return;
            if (!ui::groupsBlockRaycasts(*g.gameObject())) return;
            found.push_back({&g, canvas->effectiveSortingOrder(), index});
        });
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.treeIndex > b.treeIndex;
    });
    std::vector<Graphic*> out;
    for (const auto& c : found) out.push_back(c.graphic);
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPoint) const {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool EventSystem::IsPointerOverGameObject() const {
    return RaycastTop(InputSystem::get().pointerPosition()) != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) { selected_ = object; }

void EventSystem::dispatch(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown: press(event.position); break;
        case InputEvent::Kind::PointerMove: move(event.position); break;
        case InputEvent::Kind::PointerUp: release(event.position); break;
        default: break;
    }
}

void EventSystem::hover(GameObject* hit) {
    GameObject* old = hovered_.get();
    if (old == hit) return;
    // Exits from the old object up to the first common ancestor, then enters likewise.
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* o = old; o && !inChain(hit, o); o = o->parent()) exits.emplace_back(o);
    for (GameObject* o = hit; o && !inChain(old, o); o = o->parent()) enters.emplace_back(o);
    hovered_ = hit;
    data_.pointerEnter = hit;
    for (auto& o : exits)
        Execute<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
    for (auto& o : enters)
        Execute<PointerEnterHandler>(o.get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::press(Vector2 p) {
    data_ = PointerEventData{};
    data_.position = p;
    data_.pressPosition = p;
    GameObject* hit = RaycastTop(p);
    data_.pointerCurrentRaycast = hit;
    hover(hit);
    pressed_ = true;
    data_.eligibleForClick = true;
    data_.rawPointerPress = hit;
    GameObject* downTarget =
        ExecuteHierarchy<PointerDownHandler>(hit, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
    data_.pointerPress = downTarget ? downTarget : FindHandlerObject<PointerClickHandler>(hit);
    data_.pointerDrag = FindHandlerObject<DragHandler>(hit);
    if (!data_.pointerDrag) data_.pointerDrag = FindHandlerObject<BeginDragHandler>(hit);
    if (GameObject* press = data_.pointerPress.get(); press != selected_.get()) selected_ = press;
}

void EventSystem::move(Vector2 p) {
    data_.delta = p - data_.position;
    data_.position = p;
    GameObject* hit = RaycastTop(p);
    data_.pointerCurrentRaycast = hit;
    hover(hit);
    if (!pressed_ || !data_.pointerDrag) return;
    if (!data_.dragging && (p - data_.pressPosition).magnitude() >= static_cast<float>(pixelDragThreshold)) {
        data_.dragging = true;
        Execute<BeginDragHandler>(data_.pointerDrag.get(),
                                  [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
        // Dragging something other than what took the press cancels that press.
        if (data_.pointerPress && data_.pointerPress.get() != data_.pointerDrag.get()) {
            Execute<PointerUpHandler>(data_.pointerPress.get(),
                                      [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
        }
    }
    if (data_.dragging && data_.pointerDrag)
        Execute<DragHandler>(data_.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::release(Vector2 p) {
    if (!pressed_) return;
    data_.delta = p - data_.position;
    data_.position = p;
    GameObject* hit = RaycastTop(p);
    data_.pointerCurrentRaycast = hit;
    Execute<PointerUpHandler>(data_.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    GameObject* clickTarget = FindHandlerObject<PointerClickHandler>(hit);
    if (data_.eligibleForClick && data_.pointerPress && clickTarget == data_.pointerPress.get()) {
        ++data_.clickCount;
        Execute<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging) {
        ExecuteHierarchy<DropHandler>(hit, [&](DropHandler& h) { h.OnDrop(data_); });
        Execute<EndDragHandler>(data_.pointerDrag.get(), [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    }
    pressed_ = false;
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    // A finger that lifts leaves what it was over.
    hover(nullptr);
}

}  // namespace engine
