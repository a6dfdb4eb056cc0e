/*
 * Offers two ways of dragging with the pointer. dragui adds two listeners to the picture's drag
 * event: one moves the picture within the area, the other places it on the target when the pointer
 * is over that. SimpleDragObject works without an event trigger: a press records the offset from
 * the pointer, and Update applies it until the button is released.
 */
#include "panels/helpers/DragHelpers.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "panels/helpers/PointerWorld.h"

namespace {

std::string Text(engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

// ---- dragui

void dragui::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("dragArea", dragArea);
    r("imageDrag", imageDrag);
    r("imageTarget", imageTarget);
}

void dragui::Start() {
    if (!imageDrag) {
        engine::Log::warning("dragui '" + gameObject()->path() + "' has no imageDrag");
        return;
    }
    engine::GameObject* dragged = imageDrag->gameObject();
    auto* trigger = dragged->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = dragged->AddComponent<engine::EventTrigger>();
    // The trigger sits on the picture's object and may outlive this component, so the listeners
    // hold a Ref and test it before each use.
    const engine::Ref<dragui> self(this);
    trigger->AddListener(engine::EventTriggerType::Drag, [self](engine::PointerEventData& data) {
        if (self) self->FollowInsideArea(data);
    });
    trigger->AddListener(engine::EventTriggerType::Drag, [self](engine::PointerEventData& data) {
        if (self) self->SnapOntoTarget(data);
    });
}

void dragui::FollowInsideArea(engine::PointerEventData& data) {
    if (!imageDrag) return;
    engine::Vector2 local;
    // With no area set, or with the pointer outside it, the picture keeps its last position but
    // still stops taking raycasts.
    if (dragArea &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(dragArea.get(), data.position,
                                                                         nullptr, local) &&
        dragArea->rect().Contains(local))
        imageDrag->transform()->setLocalPosition(local);
    // Out of the way, so the pointer can find the target underneath.
    imageDrag->raycastTarget = false;
}

void dragui::SnapOntoTarget(engine::PointerEventData& data) {
    const engine::GameObject* under = data.pointerCurrentRaycast.get();
    // The target is recognised by its object's name, while the position comes from imageTarget. If
    // that is unset, the picture stays where it is but takes raycasts again.
    if (!imageDrag || !under || under->name != "Image Target") return;
    if (imageTarget) imageDrag->transform()->setPosition(imageTarget->transform()->position());
    imageDrag->raycastTarget = true;
}

// ---- SimpleDragObject

void SimpleDragObject::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("globalMousePos", globalMousePos);
}

void SimpleDragObject::OnPointerDown(engine::PointerEventData&) {
    itemOnDrag = true;
    // Keeping the offset stops the object from jumping to the pointer: pressed at x = 3 while it
    // stands at 5, it keeps +2, so a pointer at 7 puts it at 9.
    deltaPos = transform()->position() - PointerWorld::Point();
    engine::Log::info(Text(transform()->position()));
    engine::Log::info(Text(transform()->position()));
}

void SimpleDragObject::Update() {
    if (!itemOnDrag) return;
    mousePos = PointerWorld::Point();
    transform()->setPosition(mousePos + deltaPos);
    // Tested after the move, so the object still follows the pointer in the frame of the release.
    if (engine::Input::GetMouseButtonUp(0)) itemOnDrag = false;
}
