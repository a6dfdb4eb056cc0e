#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

// One bubble: starts at a random place and size under its emitter, rises, and is gone after 10 s.
class bubble : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
};

// Lets a copy of `bubble` rise every 1.5 s while it is active.
class C2bubble : public engine::Behaviour {
public:
    float timer = 0;
    engine::Ref<engine::GameObject> bubble;

    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    bool warned_ = false;
};

ENGINE_REGISTER_COMPONENT(bubble);
ENGINE_REGISTER_COMPONENT(C2bubble);
