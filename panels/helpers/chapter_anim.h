/*
 * Declares a chapter list whose close call hides one root object, and an empty marker behaviour.
 * The animator, the chapter objects and the scroll bar are bound by name in reflect but read by no
 * method here.
 */
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class GameObject;
class Scrollbar;
}  // namespace engine

// The chapter list's closer.
class chapter_anim : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::GameObject>> chapter;
    engine::Ref<engine::GameObject> Allchapter;
    engine::Ref<engine::Scrollbar> chapterscroll;

    void closechapter();
    void resetanim() {}
    void reflect(engine::Reflector& r) override;
};

// Placed on scene objects; does nothing.
class rangedown : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(chapter_anim);
ENGINE_REGISTER_COMPONENT(rangedown);
