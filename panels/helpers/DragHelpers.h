#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// Lets one picture be dragged inside an area; dragged over the object named "Image Target" it snaps
// onto the target picture.
class dragui : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> dragArea;
    engine::Ref<engine::Image> imageDrag;
    engine::Ref<engine::Image> imageTarget;

    void Start() override;
    void reflect(engine::Reflector& r) override;

private:
    void FollowInsideArea(engine::PointerEventData& data);
    void SnapOntoTarget(engine::PointerEventData& data);
};

// Follows the pointer from a press on it until the primary button is released.
class SimpleDragObject : public engine::Behaviour, public engine::PointerDownHandler {
public:
    bool itemOnDrag = false;
    engine::Vector3 mousePos;
    engine::Vector3 deltaPos;
    // Kept for templates; nothing reads it.
    engine::Vector3 globalMousePos;

    void OnPointerDown(engine::PointerEventData& data) override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(dragui);
ENGINE_REGISTER_COMPONENT(SimpleDragObject);
