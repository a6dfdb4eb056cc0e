#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"

namespace engine {

class BoxCollider2D;

// Behaviours on a collider's object that want its trigger contacts.
class TriggerHandler2D {
public:
    virtual ~TriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(BoxCollider2D& /*other*/) {}
    virtual void OnTriggerStay2D(BoxCollider2D& /*other*/) {}
    virtual void OnTriggerExit2D(BoxCollider2D& /*other*/) {}
};

// An axis-aligned box (rotation is ignored) around the object's position, scaled by its world
// scale. Two enabled colliders on active objects that overlap, at least one of them a trigger,
// are in contact; contacts are found once per physics step (see Physics2D).
class BoxCollider2D : public Behaviour {
public:
    Vector2 size{1, 1};
    Vector2 offset;
    bool isTrigger = false;

    // The box in world space.
    Rect bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const { return bounds().Contains(worldPoint); }

    void reflect(Reflector& r) override;
    void OnEnable() override;
};

// Present for templates that give an object a body; bodies do not move on their own here.
class Rigidbody2D : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    bool simulated = true;
    void reflect(Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(BoxCollider2D);
ENGINE_REGISTER_COMPONENT(Rigidbody2D);

}  // namespace engine
