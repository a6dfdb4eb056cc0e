#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Scrollbar;
}  // namespace engine

// A bar whose fill mirrors a scroll bar's value.
class fillcount : public engine::Behaviour {
public:
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Scrollbar> target_bar;

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(fillcount);
