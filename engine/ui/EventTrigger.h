/*
 * Turns the pointer handler interfaces into one listener list per event kind, so code can react to
 * pointer events without its own behaviour class. Each override hands its event to fire, which
 * looks up the signal for that kind and invokes it. Since the class implements all nine
 * interfaces, an enabled EventTrigger counts as a handler for these kinds even where it has no
 * listeners: the upward search in FindHandlerObject stops at its object and the parents are not
 * tried.
 */
#pragma once

#include <map>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/services/Signal.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    BeginDrag,
    EndDrag
};

// Hands pointer events of chosen kinds to listeners added in code, in the order they were added.
class EventTrigger : public Behaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler {
public:
    void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> listener) {
        // The kind's signal is created by its first listener.
        triggers_[type].AddListener(std::move(listener));
    }
    std::size_t listenerCount(EventTriggerType type) const {
        auto it = triggers_.find(type);
        return it == triggers_.end() ? 0 : it->second.listenerCount();
    }

    void OnPointerEnter(PointerEventData& d) override { fire(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { fire(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { fire(EventTriggerType::PointerClick, d); }
    void OnBeginDrag(PointerEventData& d) override { fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { fire(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { fire(EventTriggerType::Drop, d); }

private:
    void fire(EventTriggerType type, PointerEventData& d) {
        // Looking up with find adds no empty signals for kinds nobody listens to; their events end
        // here. Listeners get the same event object by reference, so a change made by one is
        // visible to the next.
        auto it = triggers_.find(type);
        if (it != triggers_.end()) it->second.Invoke(d);
    }
    std::map<EventTriggerType, Signal<PointerEventData&>> triggers_;
};

ENGINE_REGISTER_COMPONENT(EventTrigger);

}  // namespace engine
